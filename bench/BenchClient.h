// The client as a bench runs it: launched headless on its own program folder and server, as start-up runs it; and
// the demo's question list asked for and read.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "BenchProgramFolder.h"
#include "app/AppDelegate.h"
#include "common/GDataManager.h"
#include "games/SimpleGameManager.h"
#include "net/HttpManager.h"
#include "support/Headless.h"

namespace bench {

inline bool launchClient(AppDelegate& app, const std::string& programFolder, const std::string& serverUrl) {
    support::startHeadless();
    useProgramFolder(programFolder);
    GDataManager::getInstance()->init();
    HttpManager::getInstance()->baseUrl = serverUrl;
    return app.applicationDidFinishLaunching();
}

// Sets listed once the reply is read into the question game's lists.
inline void requestDemoQuestionList(bool& listed) {
    HttpManager::getInstance()->sendRequest(
        "getCourseQuestionList",
        [&listed](const std::string&, rapidjson::Value& data) {
            SimpleGameManager::getInstance()->buildLists(data);
            listed = true;
        },
        true, "union", nullptr,
        {{"gradeCode", "1"}, {"lesson", "1"}, {"phaseCode", "1"}, {"subjectCode", "4"}, {"typeCode", "2"}});
}

} // namespace bench
