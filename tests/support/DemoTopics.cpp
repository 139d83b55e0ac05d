/*
 * Prepares resources, lectures and catalogue data for the client code under test. chooseLecture
 * writes a lecture identify into GDataManager's five codes and returns the package folder
 * FileManager then reports, and useDemoLecture copies a demo package into that folder. lectureWith
 * searches the demo plists on disk for a layout code. findTopic searches TopicManage's loaded
 * topics and leaves the matching kind and index selected. demoCatalogue and catalogueLectures read
 * the demo server's courses.json.
 */
#include "support/DemoTopics.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>

#include "base/Director.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/TopicManage.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "support/Headless.h"
#include "topics/TopicLayer.h"

namespace support {

void useResourceRoot(const std::string& folder) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(folder + "/");
    files->setSearchPaths({folder + "/"});
    for (const char* pack : {"Plist/", "Layouts/", "Images/", "Animations/", "Sounds/", "Fonts/"}) {
        files->addSearchPath(std::string(TEST_PROGRAM_DIR "/") + pack);
    }
}

std::string packagePath() {
    const std::string plist = FileManager::getInstance()->getTopicPlistPath();
    // Cuts the 11 characters of "Topic.plist" off the end, keeping the folder's trailing slash.
    return plist.substr(0, plist.size() - std::string("Topic.plist").size());
}

std::string chooseLecture(const std::string& identify) {
    GDataManager* data = GDataManager::getInstance();
    int* codes[] = {&data->courseTypeCode, &data->subjectCode, &data->gradeCode, &data->phaseCode, &data->lessonNumber};
    for (int k = 0; k < 5; ++k) {
        *codes[k] = std::stoi(identify.substr(2 * k, 2));
    }
    // The folder is read only after all five codes are stored.
    return packagePath();
}

void useDemoLecture(const std::string& identify) {
    namespace fs = std::filesystem;
    // Existing files are overwritten, so a package can be unpacked again over an earlier copy.
    fs::copy(demoPackage(identify), chooseLecture(identify),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::vector<std::string> demoLectures() {
    namespace fs = std::filesystem;
    std::vector<std::string> identifies;
    for (const auto& entry : fs::directory_iterator(TEST_PROGRAM_DIR "/demo-topics")) {
        const std::string name = entry.path().filename().string();
        // Only directories with ten-character names count, hidden ones aside. Sorting makes the
        // order, and so lectureWith's first match, independent of the file system.
        if (entry.is_directory() && name.size() == 10 && name[0] != '.') {
            identifies.push_back(name);
        }
    }
    std::sort(identifies.begin(), identifies.end());
    return identifies;
}

std::string lectureWith(int code) {
    for (const std::string& identify : demoLectures()) {
        const engine::ValueMap plist = engine::FileUtils::getInstance()->getValueMapFromFile(
            std::string(TEST_PROGRAM_DIR "/demo-topics/") + identify + "/Topic.plist");
        // Subject maps each kind to its topic list, and a lecture matches when any topic's
        // LayoutModel equals code.
        for (const auto& [kind, topics] : engine::valueOrNull(plist, "Subject").asValueMap()) {
            for (const engine::Value& topic : topics.asValueVector()) {
                if (engine::valueOrNull(topic.asValueMap(), "LayoutModel").asInt() == code) {
                    return identify;
                }
            }
        }
    }
    return "";
}

int findTopic(int code) {
    TopicManage* topics = TopicManage::getInstance();
    for (int kind = 1; kind <= 3; ++kind) {
        topics->contentKind = kind;
        topics->loadTopics();
        // currentTopic itself is the loop variable, so getLayoutModel reads the topic being tried.
        // A match leaves that topic and its kind selected; with no match, contentKind is left at
        // 3.
        for (topics->currentTopic = 0; topics->currentTopic < topics->getTopicCount(); ++topics->currentTopic) {
            if (topics->getLayoutModel() == code) {
                return topics->currentTopic;
            }
        }
    }
    return -1;
}

TopicLayer* openTopicHost() {
    runScene(engine::Scene::create());
    TopicLayer* host = TopicLayer::create();
    engine::Director::getInstance()->getRunningScene()->addChild(host);
    // Two frames let the host's first updates run before it is returned.
    stepFrames(2);
    return host;
}

std::vector<CatalogueLecture> demoCatalogue() {
    rapidjson::Document document;
    document.Parse(
        engine::FileUtils::getInstance()->getStringFromFile(TEST_SOURCE_DIR "/server/data/courses.json").c_str());
    std::vector<CatalogueLecture> lectures;
    for (const auto& item : document.GetArray()) {
        std::string stage;
        for (const char* key : {"type", "subject", "grade", "phase"}) {
            // Type 1, subject 1, grade 1 and phase 2 give "1/1/1/2/".
            stage += std::to_string(item[key].GetInt()) + "/";
        }
        lectures.push_back({item["type"].GetInt(), stage, item["package"].GetString()});
    }
    return lectures;
}

int catalogueLectures(const std::string& stage) {
    const std::vector<CatalogueLecture> lectures = demoCatalogue();
    return static_cast<int>(std::count_if(lectures.begin(), lectures.end(), [&stage](const CatalogueLecture& l) {
        // The trailing slash keeps each code whole: "1/1/1/" matches "1/1/1/2/" but not
        // "1/1/10/1/".
        return l.stage.rfind(stage, 0) == 0;
    }));
}

std::string demoPackage(const std::string& identify) {
    const std::string source = TEST_SOURCE_DIR "/server/packages/" + identify;
    const std::string withMovies = TEST_PROGRAM_DIR "/server-data/packages/" + identify;
    return std::filesystem::is_directory(withMovies) ? withMovies
           : std::filesystem::is_directory(source)   ? source
                                                     : TEST_PROGRAM_DIR "/demo-topics/" + identify;
}

} // namespace support
