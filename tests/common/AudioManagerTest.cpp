/*
 * Tests the audio service's voice and background-music handling by driving a headless director
 * frame by frame and checking what the service reports and starts. The fixture writes two 440 Hz
 * sine WAVs into a scratch resource root, plays and stops each once until its load has settled,
 * and records every play through the engine's play observer. Tests call playVoice or
 * playBackgroundMusic, step frames with a chosen delta, and then check the percentages the voice
 * callback receives, the service's voiceId and backgroundMusicId, and the engine's state and
 * volume. TearDown puts those service fields back, because the service is a singleton shared by
 * every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CommonTestSupport.h"
#include "audio/AudioEngine.h"
#include "audio/SoundFiles.h"
#include "base/Director.h"
#include "common/AudioManager.h"

using engine::AudioEngine;

namespace {

// A headless director, a scratch resource root holding the sounds, and the service put back to silence.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        support::startHeadless();
        data = commontest::freshGlobalData();
        audio = AudioManager::getInstance();
        twoSeconds = audiotest::writeWav(resources.file("Voice2s.wav"), 2.f);
        halfSecond = audiotest::writeWav(resources.file("Click.wav"), 0.5f);
        // waitLoaded returns only once the engine reports ERROR or a known duration, so both files
        // have been through one full load before any test starts timing frames.
        AudioEngine::stop(audiotest::waitLoaded(AudioEngine::play2d("Voice2s.wav")));
        AudioEngine::stop(audiotest::waitLoaded(AudioEngine::play2d("Click.wav")));
        // Each started sound is appended as (path, id), so a test can count how many plays the
        // service made and in what order.
        AudioEngine::setPlayObserver([this](const std::string& path, int id) { plays.emplace_back(path, id); });
    }

    void TearDown() override {
        // The observer is cleared first because it captures this, which is gone after the test;
        // the voice and music fields are reset by hand so the next test starts with no sound and
        // no callback.
        AudioEngine::setPlayObserver(nullptr);
        audio->backgroundMusicId = AudioEngine::INVALID_AUDIO_ID;
        audio->voiceId = AudioEngine::INVALID_AUDIO_ID;
        audio->voiceCallback = nullptr;
        support::stopHeadless();
        data->init();
    }

    // Steps frames of 0.1 s: the service's tick fires once a frame.
    static void step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->mainLoop(dt);
        }
    }

    // The callback holds the vector by reference, so the vector must outlive the voice it is given
    // to.
    AudioManager::VoiceCallback recorder(std::vector<float>& into) {
        return [&into](float percent) { into.push_back(percent); };
    }

    commontest::ScratchResources resources;
    GDataManager* data = nullptr;
    AudioManager* audio = nullptr;
    std::string twoSeconds;
    std::string halfSecond;
    std::vector<std::pair<std::string, int>> plays;
};

class AudioVoiceProgress : public AudioFixture {};
class AudioVoiceRelease : public AudioFixture {};
class AudioVoiceReplace : public AudioFixture {};
class AudioMusic : public AudioFixture {};
class AudioVolumes : public AudioFixture {};
class AudioTickSchedule : public AudioFixture {};

TEST_F(AudioVoiceProgress, ReportsRiseTowardsOneHundredWhileTheVoicePlays) {
    std::vector<float> reports;
    audio->playVoice("Voice2s.wav", recorder(reports), false);
    ASSERT_GT(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);

    // Voice2s.wav lasts 2 s, so each 0.1 s frame adds 0.1 / 2 = 5 %: report 0 is near 5, report 14
    // near 75.
    step(15);
    ASSERT_EQ(reports.size(), 15u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_NEAR(reports[i], 5.f * static_cast<float>(i + 1), 0.5f) << i;
    }
    // The voice ends at about frame 20 and is released there without a report of exactly 100, so
    // 19 or 20 reports remain, each higher than the one before and the last between 90 and 100.
    step(10);
    ASSERT_GE(reports.size(), 19u);
    EXPECT_LE(reports.size(), 20u);
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GT(reports[i], reports[i - 1]);
    }
    EXPECT_LE(reports.back(), 100.f);
    EXPECT_GT(reports.back(), 90.f);
}

TEST_F(AudioVoiceProgress, ReportsFollowTheTickNotTheFrame) {
    std::vector<float> reports;
    audio->playVoice("Voice2s.wav", recorder(reports), false);
    // Sixty frames of 1/60 s give only 8 to 10 reports, so the callback follows a tick of about
    // 0.1 s. One second of a two-second voice is about 50 %.
    step(60, 1.f / 60.f); // one second
    ASSERT_GE(reports.size(), 8u);
    EXPECT_LE(reports.size(), 10u);
    EXPECT_NEAR(reports.back(), 50.f, 5.5f);
}

TEST_F(AudioVoiceProgress, NoReportWhileTheDurationIsZero) {
    // A 0-second WAV still plays but has a duration of 0: neither a direct update nor a frame may
    // report a percentage, and the frame releases the voice.
    audiotest::writeWav(resources.file("Empty.wav"), 0.f);
    std::vector<float> reports;
    audio->playVoice("Empty.wav", recorder(reports), false);
    audiotest::waitLoaded(audio->voiceId);
    ASSERT_EQ(AudioEngine::getState(audio->voiceId), AudioEngine::AudioState::PLAYING);
    ASSERT_FLOAT_EQ(AudioEngine::getDuration(audio->voiceId), 0.f);
    audio->update(0.1f);
    EXPECT_TRUE(reports.empty());
    step(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioVoiceRelease, EndedVoiceIsReleasedWithoutAFinalReport) {
    std::vector<float> reports;
    audio->playVoice("Click.wav", recorder(reports), false);
    int id = audio->voiceId;
    // Click.wav lasts 0.5 s, so each frame adds 20 % and the voice ends within 5 frames: 4 or 5
    // reports, and the released id reads as ERROR.
    step(8);
    EXPECT_EQ(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(audio->voiceCallback);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
    size_t count = reports.size();
    EXPECT_GE(count, 4u);
    EXPECT_LE(count, 5u);
    // Once the voice is released, further frames add no reports.
    step(5);
    EXPECT_EQ(reports.size(), count);
}

TEST_F(AudioVoiceRelease, VoiceWithoutCallbackStillEndsAndResets) {
    audio->playVoice("Click.wav", nullptr, false);
    EXPECT_GT(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);
    step(8);
    EXPECT_EQ(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioVoiceRelease, UnplayableFileGivesAnInvalidIdAndNoReports) {
    std::vector<float> reports;
    // A file that cannot be played leaves voiceId invalid at once, and the callback is never
    // called.
    audio->playVoice("Missing.mp3", recorder(reports), false);
    EXPECT_EQ(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);
    step(3);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(audio->voiceId, AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioVoiceReplace, NewVoiceStopsTheFirstAndSilencesItsCallback) {
    std::vector<float> first;
    std::vector<float> second;
    audio->playVoice("Voice2s.wav", recorder(first), false);
    int firstId = audio->voiceId;
    // After three frames the first voice has three reports. Starting Click.wav stops it, and its
    // callback gets no more reports.
    step(3);
    audio->playVoice("Click.wav", recorder(second), false);
    EXPECT_EQ(AudioEngine::getState(firstId), AudioEngine::AudioState::ERROR);
    EXPECT_NE(audio->voiceId, firstId);
    step(3);
    EXPECT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    // The new voice counts from its own start: 0.1 s of 0.5 s gives 20 %.
    EXPECT_NEAR(second.front(), 20.f, 0.5f);
}

TEST_F(AudioVoiceReplace, CallbackMayStartTheNextVoice) {
    std::vector<float> next;
    int calls = 0;
    audio->playVoice(
        "Voice2s.wav",
        [&](float) {
            // The second report starts a new voice from inside the tick. That replaces the
            // callback being run, so calls stays at 2 and Click.wav reports on frames 3 and 4.
            if (++calls == 2) {
                audio->playVoice("Click.wav", recorder(next), false);
            }
        },
        false);
    step(4);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(next.size(), 2u);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].first, "Click.wav");
}

TEST_F(AudioMusic, SecondCallDoesNotRestartTheMusic) {
    // A WAV stored under the music's .mp3 name. Twenty frames is twice its length, so it is still
    // PLAYING only because it loops.
    audiotest::writeWav(resources.file("BGM_Login.mp3"), 1.f);
    audio->playBackgroundMusic();
    int id = audio->backgroundMusicId;
    ASSERT_GT(id, AudioEngine::INVALID_AUDIO_ID);
    // A second call while the music plays keeps the same id and adds no play.
    audio->playBackgroundMusic();
    EXPECT_EQ(audio->backgroundMusicId, id);
    EXPECT_EQ(plays.size(), 1u);
    step(20);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING); // looped
}

TEST_F(AudioVolumes, VolumeIsReadWhenASoundStarts) {
    audiotest::writeWav(resources.file("BGM_Login.mp3"), 1.f);
    data->musicVolume = 0.25f;
    audio->playBackgroundMusic();
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->backgroundMusicId), 0.25f);

    data->voiceVolume = 0.5f;
    audio->playVoice("Voice2s.wav", nullptr, false);
    int first = audio->voiceId;
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(first), 0.5f);
    // The volume is read when a voice starts: changing voiceVolume leaves the running voice at
    // 0.5, and only the next voice takes 0.75.
    data->voiceVolume = 0.75f;
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(first), 0.5f);
    audio->playVoice("Voice2s.wav", nullptr, false);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->voiceId), 0.75f);
}

TEST_F(AudioTickSchedule, TickSurvivesADirectorReset) {
    std::vector<float> reports;
    audio->playVoice("Voice2s.wav", recorder(reports), false);
    step(2);
    // The director is restarted mid-voice. A voice started afterwards must still get one report
    // per frame, so the service's tick has to survive the restart.
    support::stopHeadless();
    support::startHeadless();
    reports.clear();
    audio->playVoice("Voice2s.wav", recorder(reports), false);
    audiotest::waitLoaded(audio->voiceId);
    step(3);
    EXPECT_EQ(reports.size(), 3u);
}

} // namespace
