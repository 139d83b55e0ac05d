// The course icons of the login: the local file each icon of the catalogue names, the check of those already on
// disk, and the download of the missing ones a few at a time (netlimits::kIconDownloadsAtOnce) under the download
// box. The login waits for them at most netlimits::kLoginIconWaitSeconds; an icon still on its way then arrives
// later, is checked, and takes the place of the missing picture on the screen that shows it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/DownloadRecord.h"

class DownloadLayer;

class CourseIconFetch : public std::enable_shared_from_this<CourseIconFetch> {
public:
    // Points every icon field of the catalogue at its local file in "CourseIcons/" and gives one record per field
    // (an address without a file name is left as it is and gives none).
    static std::vector<DownloadRecord> pointCatalogueAtLocalFiles();
    // Checks the icons on disk, then fetches the missing ones (each file once, and none another login is still
    // fetching) under box, which it keeps till the wait ends and then removes. ready runs once, on the main thread,
    // when every icon is in and checked or when the wait's ceiling has passed on the director's clock.
    static void start(const std::vector<DownloadRecord>& icons, DownloadLayer* box, std::function<void()> ready);

    ~CourseIconFetch();
    CourseIconFetch(const CourseIconFetch&) = delete;
    CourseIconFetch& operator=(const CourseIconFetch&) = delete;

private:
    CourseIconFetch() = default;

    void fetchMissing(const std::vector<DownloadRecord>& icons);
    void startMore();
    void onProgress(const std::string& path, int percent);
    void onFileDone(const std::string& path, bool succeeded);
    void onChecked(const std::string& path, bool kept);
    void showProgress();
    void endWait();

    std::vector<DownloadRecord> queue;
    size_t next = 0;
    // The files this fetch has still to bring; no other fetch downloads them meanwhile.
    std::set<std::string> claimed;
    // The running downloads and the percent each has reported.
    std::map<std::string, int> running;
    size_t done = 0;
    DownloadLayer* box = nullptr;
    std::function<void()> ready;
    bool waiting = true;
};
