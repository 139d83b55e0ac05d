// Hostile sounds and their runners, through the program's own entries. MP3 frames come from ffmpeg (8 kHz mono at
// 8 kbit/s: 576 samples a frame, so frame counts give exact durations); everything else is written by hand.
#pragma once

#include <string>

#include "hostile/HostileRow.h"

namespace hostile {

// A mono WAV of exactly frames samples at rate, of 16 or 8 bits.
Make wavOfFrames(long frames, int rate, int bits = 16);
// A 16-bit WAV of 0.05 s whose data chunk follows chunksBeforeData chunks (its format chunk and empty ones).
Make wavOfChunks(int chunksBeforeData);
// An ADPCM WAV (format 2 or 0x11) of one channel at rate, of bytes bytes on disk, its fact chunk claiming one second.
Make adpcmWavOfBytes(int format, int rate, long bytes);
// A 16-bit stereo 48 kHz WAV of exactly bytes bytes on disk.
Make wavOfBytes(long bytes);
// frames MP3 frames; with claimedFrames > 0 a Xing frame in front claims that many instead.
Make mp3OfFrames(long frames, long claimedFrames = 0);
// frames MP3 frames behind tags empty ID3v2 tags.
Make mp3BehindTags(long tags, long frames);
// The same MP3 frames inside the padding block of an hour of silent FLAC, named .mp3.
Make flacWithMp3Padding(long mp3Frames);
// A pack folder ahead of the program's: the pack's BtnClick.mp3 of packFrames at 8 kHz, the program's of 0.5 s.
Make packClick(long packFrames);

// Plays the sample (a voice, or a loop) and waits, frames paced, for the worker's load: PASSES when it plays
// decoded, BOUNDED when streamed. The worker's CPU time is held to a row's budget too.
Run playSound(bool loop = false);
// Keeps the sample as a downloaded question sound: PASSES when kept.
Run keepQuestionSound();
// Plays BtnClick.mp3 from the pack folder the sample names: GIVEN_WAY when the program's own played.
Run playPackClick();

} // namespace hostile
