// The lesson's opening video, the previous lecture's summary: the one on disk is checked (a file that does not play
// is removed), and a missing one is fetched with its still before the lesson opens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "common/LifeToken.h"
#include "net/MovieCheck.h"

namespace engine {
class Node;
}

class OpeningVideo {
public:
    OpeningVideo() = default;
    OpeningVideo(const OpeningVideo&) = delete;
    OpeningVideo& operator=(const OpeningVideo&) = delete;

    // The previous lecture's summary video; "" when the current lecture is the first, which has none.
    static std::string path();
    // Begins the check of the one on disk, so that a later ensure need not wait for it.
    void startCheck();
    // The same check for a screen before the grouping (owner): one that ends while owner lives is not run again by
    // startCheck unless the file changes; a file that does not play is removed, to be fetched by ensure.
    static void checkAhead(engine::Node* owner);
    bool isChecked() const;
    // Runs then once the opening is on disk and checked, fetched first when it is missing or does not play; at once
    // when the lecture has none. Dropped while a check runs.
    void ensure(std::function<void()> then);

private:
    // Checks the movie off the main thread, or ends the check begun by startCheck; then runs, once the check ends
    // (in a later frame unless it has), with whether it is kept.
    void check(const std::string& movie, const std::function<void(bool kept)>& then);
    void requestFileList();
    void onFileListReply(rapidjson::Value& data, const std::string& basePath);

    std::unique_ptr<MovieCheck> movieCheck;
    bool awaiting = false;
    std::function<void()> onReady;
    LifeToken lifeToken;
};
