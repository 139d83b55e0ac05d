/*
 * Shows the current course's lectures eight to a page as buttons, marks each one's download state,
 * and enters a lecture according to the subject's play mode. initData picks the list,
 * onEnterTransitionDidFinish starts following downloads and draws the page, and each button's tag
 * encodes its list index. A click enters, offers an update, reports a download already under way
 * or queues one; entering sends a question-list or student-list request or fetches the opening
 * video, and enterState with pendingRequest keeps a second click from starting another entry
 * meanwhile. Download progress and finish callbacks update a lecture's button only while it is on
 * the shown page.
 */
#include "scenes/TouLectureScene.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/GDataManager.h"
#include "common/TipsManager.h"
#include "common/UITools.h"
#include "games/SimpleGameManager.h"
#include "net/CoursewareManager.h"
#include "net/HttpManager.h"
#include "net/SqManager.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "scenes/LogicTopicScene.h"
#include "scenes/SceneWidgets.h"
#include "scenes/SignScene.h"
#include "scenes/SubjectScene.h"
#include "scenes/TouTopicScene.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Slider.h"

using engine::Node;
using engine::StringUtils::format;

namespace {

// Button tags are list index plus this base: index 5 gets tag 70005, and the click and lookup code
// subtract it back.
constexpr int kLectureTagBase = 70000;
constexpr int kPerPage = 8;
// Pictures cycle through 12 designs: index 13 uses "TouLecture_Btn02".
constexpr int kButtonDesigns = 12;

// The 1-based page that shows list index k.
int pageOf(int k) {
    // Index 7 gives ceil(8/8) = 1 and index 8 gives ceil(9/8) = 2.
    return static_cast<int>(std::ceil(static_cast<float>(k + 1) * (1.0f / kPerPage)));
}

void openLessonPlayer() {
    if (LogicTopicScene* scene = LogicTopicScene::create()) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

} // namespace

// Ends the download following begun in onEnterTransitionDidFinish.
TouLectureScene::~TouLectureScene() {
    SceneWidgets::stopFollowingDownloads();
}

void TouLectureScene::initData() {
    page = 1;
    pageCount = 0;
    enterState = EnterState::Idle;
    takeCurrentList();
}

void TouLectureScene::takeCurrentList() {
    CoursewareManager* courseware = CoursewareManager::getInstance();
    GDataManager* data = GDataManager::getInstance();
    // Checked first: coming back from a lesson, gradeCode holds that lecture's grade, not the list's.
    if (data->getSubject(0, 0).grades.empty() && !courseware->lists.empty() && !courseware->lists.count(0)) {
        // With no grades and no list under grade 0, every grade's list is joined into currentList.
        courseware->currentList.clear();
        for (const auto& [grade, records] : courseware->lists) {
            courseware->currentList.insert(courseware->currentList.end(), records.begin(), records.end());
        }
        return;
    }
    // When gradeCode has no list, currentList is left as it was.
    auto list = courseware->lists.find(data->gradeCode);
    if (list != courseware->lists.end()) {
        courseware->currentList = list->second;
    }
}

void TouLectureScene::initRes() {
    root = UITools::createCsbNode("TouLectureScene.csb");
    if (!root) {
        return;
    }
    // showLectures and findLectureButton check root, so a scene whose layout failed to load draws
    // no lectures.
    addChild(root);
    UITools::showClientBackground(root);
    SceneWidgets::bindClick(
        root, "Btn_Return", [this] { goToSubject(); }, true);
    SceneWidgets::bindClick(
        root, "Btn_Prev", [this] { onPrevPage(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_Next", [this] { onNextPage(); }, false);
}

void TouLectureScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    // Following starts before the page is drawn, so progress reported from now on finds the
    // buttons once showLectures adds them.
    SceneWidgets::followDownloads(this, lifeToken);
    AudioManager::getInstance()->playBackgroundMusic();
    showLectures();
}

void TouLectureScene::showLectures() {
    CoursewareList& list = CoursewareManager::getInstance()->currentList;
    const int n = static_cast<int>(list.size());
    // Recomputed on each draw, so a list that changed size updates the page count.
    pageCount = SceneWidgets::pageCountOf(list.size(), kPerPage);
    updatePageText();
    Node* panel = root ? SceneWidgets::find(root, "Panel_Layout") : nullptr;
    if (!panel) {
        return;
    }
    panel->removeAllChildren();
    const engine::Size size = panel->getContentSize();
    const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
    for (int i = 0; i < kPerPage; ++i) {
        // Page 2, slot 0 shows index 8.
        const int k = i + (page - 1) * kPerPage;
        if (k >= n) {
            break;
        }
        const CoursewareData record = list[static_cast<size_t>(k)];
        const std::string prefix = format("TouLecture/TouLecture_Btn%.2d", k % kButtonDesigns + 1);
        Node* item = UITools::createCsbNode("TouLectureBtn.csb");
        if (!item) {
            continue;
        }
        panel->addChild(item);
        auto* button = SceneWidgets::find<engine::ui::Button>(item, "Btn_TouLecture");
        if (!button) {
            continue;
        }
        const std::string normal = prefix + "1.png";
        button->loadTextures(normal, prefix + "2.png", prefix + "3.png");
        // The button takes the picture's size scaled by the content scale factor.
        if (engine::Sprite* probe = engine::Sprite::create(normal)) {
            const engine::Size picture = probe->getContentSize();
            button->setContentSize(engine::Size(picture.width * contentScale, picture.height * contentScale));
        }
        // A 4 by 2 grid: columns at 1/8, 3/8, 5/8 and 7/8 of the width, rows at 3/4 and 1/4 of the
        // height; slot 5 lands at 3/8 width, 1/4 height.
        button->setPosition(engine::Vec2(static_cast<float>(2 * (i % 4) + 1) * size.width * 0.125f,
                                         size.height - static_cast<float>(2 * (i / 4) + 1) * size.height * 0.25f));
        button->setTag(k + kLectureTagBase);
        button->addClickEventListener([this](engine::Ref* sender) { onLectureClicked(sender); });
        SceneWidgets::setText(item, "Text_Title", record.LectureName);

        const CoursewareData row = SqManager::getInstance()->getCoursewareByIdentify(record.Identify);
        // Marked downloaded only when the database row says so and the lecture's folder exists.
        const bool downloaded = row.downloaded && engine::FileUtils::getInstance()->isDirectoryExist(record.Identify);
        // Written back into currentList so later reads of the record see the checked value.
        list[static_cast<size_t>(k)].downloaded = downloaded;
        if (auto* box = SceneWidgets::find<engine::ui::CheckBox>(item, "cb_State")) {
            box->setSelected(downloaded);
        }
        // State 4 shows the update image and state 2 the progress slider.
        if (record.state == 4) {
            SceneWidgets::show(button, "Img_Update", true);
        } else if (record.state == 2) {
            SceneWidgets::show(button, "Slider_Progress", true);
        }
    }
}

void TouLectureScene::updatePageText() {
    SceneWidgets::setText(root, "Text_Page", format("%d/%d", page, pageCount));
}

void TouLectureScene::onPrevPage() {
    page = std::max(page - 1, 1);
    showLectures();
    updatePageText();
}

void TouLectureScene::onNextPage() {
    // An empty list keeps page 1.
    page = std::max(std::min(page + 1, pageCount), 1);
    // With pageCount 0, min gives 0 and max brings it back to 1.
    showLectures();
    updatePageText();
}

Node* TouLectureScene::findLectureButton(int k) const {
    // Null for a negative index, an index on another page, or a scene without its layout.
    if (k < 0 || pageOf(k) != page || !root) {
        return nullptr;
    }
    Node* panel = UITools::seekChildByName(root, "Panel_Layout");
    return panel ? UITools::seekChildByTag(panel, k + kLectureTagBase) : nullptr;
}

bool TouLectureScene::isEntering() const {
    switch (enterState) {
    case EnterState::LoadingPupils:
        return true;
    case EnterState::Requesting:
        // A request that ended without reaching this scene (a failed transfer, a refusal) frees the lectures.
        return HttpManager::getInstance()->isAwaitingReply(pendingRequest);
    case EnterState::Idle:
        break;
    }
    return false;
}

void TouLectureScene::onLectureClicked(engine::Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || isEntering()) {
        return;
    }
    // The tag is turned back into the list index set by showLectures.
    const int k = node->getTag() - kLectureTagBase;
    GDataManager::getInstance()->lessonNumber = k + 1;
    const CoursewareList& list = CoursewareManager::getInstance()->currentList;
    // An out-of-range index, such as one from a list changed since drawing, does nothing further.
    if (k < 0 || k >= static_cast<int>(list.size())) {
        return;
    }
    const CoursewareData record = list[static_cast<size_t>(k)];
    // State 1 enters, state 4 checks the client version and then offers download or entry, states
    // 2 and 3 show a tip, and any other state queues the download.
    switch (record.state) {
    case 1:
        enterLesson(record);
        break;
    case 4:
        if (!CommonTools::getInstance()->checkClientVersion(record.Version)) {
            CommonTools::getInstance()->showSysUpdateTip();
            break;
        }
        TipsManager::getInstance()->showTipsByKey(
            "LectureStr3", lifeToken.guard([this, record, k] { downloadLecture(record, findLectureButton(k)); }),
            lifeToken.guard([this, record] { enterLesson(record); }));
        // The button is looked up again only when the tip is confirmed, since the page may have
        // changed; null then just leaves the slider hidden.
        break;
    case 2:
    case 3:
        // Already on its way: queued again it would only be logged.
        TipsManager::getInstance()->showTipsByKey("LectureStr5", nullptr, nullptr);
        break;
    default:
        downloadLecture(record, node);
        break;
    }
}

void TouLectureScene::downloadLecture(const CoursewareData& record, Node* clicked) {
    if (SceneWidgets::queueLecture(record) && clicked) {
        SceneWidgets::show(clicked, "Slider_Progress", true);
    }
}

void TouLectureScene::enterLesson(const CoursewareData& record) {
    GDataManager* data = GDataManager::getInstance();
    if (!record.text1.empty()) {
        // A non-empty text1 supplies the grade, stage and lecture codes in place of the record's
        // own.
        const CoursewareData::LessonCode code = CoursewareData::readLessonCode(record.text1);
        data->gradeCode = code.grade;
        data->phaseCode = code.stage;
        data->lessonNumber = code.lecture;
    } else {
        // The package's own codes, so the lesson finds the folder it was filed under.
        data->gradeCode = record.GradeCode;
        data->phaseCode = record.StageCode;
        data->lessonNumber = record.LectureCode;
    }
    // Mode 2 requests the question list, mode 3 the student list, mode 4 fetches the opening
    // video; other modes are logged.
    const int playMode = data->getSubject(0, 0).playMode;
    switch (playMode) {
    case 2:
        requestCourseQuestionList();
        break;
    case 3:
        requestStudentList();
        break;
    case 4:
        // No grouping comes first to fetch a missing opening video: it is fetched here.
        opening.ensure(openLessonPlayer);
        break;
    default:
        engine::log("error subject playmodel : %d", playMode);
        break;
    }
}

void TouLectureScene::onDownloadProgress(const std::string& identify, double received, double expected) {
    // The identify is mapped to a list index and then to its button, which exists only when that
    // lecture is on the shown page.
    Node* button = findLectureButton(CoursewareManager::getInstance()->getCoursewareIndex(identify));
    auto* slider =
        button ? dynamic_cast<engine::ui::Slider*>(UITools::seekChildByName(button, "Slider_Progress")) : nullptr;
    if (slider) {
        slider->setVisible(true);
        slider->setPercent(SceneWidgets::downloadPercent(received, expected));
    }
}

void TouLectureScene::onDownloadFinished(const std::string&, const std::string& identify) {
    Node* button = findLectureButton(CoursewareManager::getInstance()->getCoursewareIndex(identify));
    // The button's parent is the list item holding the check box and the markers.
    Node* item = button ? button->getParent() : nullptr;
    if (!item) {
        return;
    }
    if (auto* box = dynamic_cast<engine::ui::CheckBox*>(UITools::seekChildByName(item, "cb_State"))) {
        box->setSelected(true);
    }
    for (const char* name : {"Slider_Progress", "Img_Update"}) {
        if (Node* node = UITools::seekChildByName(item, name)) {
            node->setVisible(false);
        }
    }
}

void TouLectureScene::requestStudentList() {
    enterState = EnterState::Requesting;
    // The name lets isEntering ask HttpManager whether this reply is still awaited.
    pendingRequest = "getStudentList";
    HttpManager::getInstance()->sendRequest(
        pendingRequest,
        lifeToken.guard([this](const std::string& name, rapidjson::Value& data) { onStudentListReply(name, data); }),
        true, "union", nullptr, {{"classId", format("%d", GDataManager::getInstance()->classIdSelected)}});
}

void TouLectureScene::onStudentListReply(const std::string&, rapidjson::Value& data) {
    // LoadingPupils keeps isEntering true while heads load, whatever HttpManager reports, until
    // the chain's callback resets Idle and opens the sign scene.
    enterState = EnterState::LoadingPupils;
    // The server's pupils follow those of "Student.plist", once: an earlier entry's pupils go.
    GDataManager::getInstance()->loadStudentsFromPlist();
    // Student records reach GDataManager as heads settle; the sign scene opens only after the last
    // one.
    pupils.start(data, [this] {
        enterState = EnterState::Idle;
        SignScene::openFromLectureList();
    });
}

void TouLectureScene::requestCourseQuestionList() {
    GDataManager* data = GDataManager::getInstance();
    enterState = EnterState::Requesting;
    pendingRequest = "getCourseQuestionList";
    HttpManager::getInstance()->sendRequest(pendingRequest,
                                            lifeToken.guard([this](const std::string& name, rapidjson::Value& reply) {
                                                onCourseQuestionListReply(name, reply);
                                            }),
                                            true, "union", nullptr,
                                            {{"typeCode", format("%d", data->courseTypeCode)},
                                             {"subjectCode", format("%d", data->subjectCode)},
                                             {"gradeCode", format("%d", data->gradeCode)},
                                             {"phaseCode", format("%d", data->phaseCode)},
                                             {"lesson", format("%d", data->lessonNumber)}});
}

void TouLectureScene::onCourseQuestionListReply(const std::string&, rapidjson::Value& data) {
    // Set to Idle before the scene is replaced, so a reply that opens nothing frees the lectures
    // again.
    enterState = EnterState::Idle;
    SimpleGameManager::getInstance()->buildLists(data);
    const int playMode = GDataManager::getInstance()->getSubject(0, 0).playMode;
    switch (playMode) {
    case 2:
        if (TouTopicScene* scene = TouTopicScene::create()) {
            engine::Director::getInstance()->replaceScene(scene);
        }
        break;
    case 3:
        break;
    case 4:
        openLessonPlayer();
        break;
    default:
        engine::log("error subject playmodel : %d", playMode);
        break;
    }
}

void TouLectureScene::goToSubject() {
    if (SubjectScene* scene = SubjectScene::create()) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}
