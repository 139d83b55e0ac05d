/*
 * Shows the lecture list, with stage buttons above pages of lecture buttons, and handles a click
 * on a lecture. The lecture buttons are built in one pass over the courseware list; pages that get
 * a button are placed side by side and slide together on each turn. A click runs a short press
 * effect. If the lecture is ready, the pupil list is requested in the background during the press,
 * and any outcome that arrives early is held in heldOutcome until openLecture runs. lectureState
 * and pupilsWanted are shared by the click, the reply and the loading steps, and decide whether a
 * reply is used, held or dropped.
 */
#include "scenes/LectureScene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/GDataManager.h"
#include "common/SFAnimation.h"
#include "common/TipsManager.h"
#include "common/UITools.h"
#include "net/CoursewareManager.h"
#include "net/HttpManager.h"
#include "scene/Actions.h"
#include "scene/Sprite.h"
#include "scenes/ClassScene.h"
#include "scenes/OpeningVideo.h"
#include "scenes/SceneWidgets.h"
#include "scenes/SignScene.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using engine::Node;
using engine::StringUtils::format;

namespace {

// A lecture button's tag is its number plus this base, so lecture 8 gets tag 70008;
// chooseLectureOf subtracts the base again.
constexpr int kLectureTagBase = 70000;
constexpr int kStages = 4;
constexpr int kPagesPerStage = 2;
// Each stage has up to 2 pages of 6 slots, so its lectures are numbered 1 to 12.
constexpr int kSlotsPerPage = 6;
constexpr float kPageMoveSeconds = 0.5f;
// The number colour of each stage's lectures.
const std::array<const char*, kStages> lectureNumberColors{"2C9368", "4DAEFC", "E75714", "7094BD"};

// Leaves the pressed look of a lecture whose click keeps the teacher on this screen.
void releaseButton(engine::ui::Button* button) {
    // Undoes the 1.02 scale and the highlight that onLectureClicked put on the button.
    button->stopAllActions();
    button->setScale(1.f);
    button->setHighlighted(false);
}

} // namespace

LectureScene::~LectureScene() {
    // Ends the download following that onEnterTransitionDidFinish started.
    SceneWidgets::stopFollowingDownloads();
}

void LectureScene::initData() {
    GDataManager* data = GDataManager::getInstance();
    data->students.clear();
    // Resetting phaseCode to 0 lets initStageButtons make the first stage button the current one.
    data->phaseCode = 0;
    pageIdle = true;
    currentPage = 1;
    lectureState = LectureState::Idle;
}

void LectureScene::initRes() {
    root = UITools::createCsbNode("LectureScene.csb");
    if (!root) {
        return;
    }
    addChild(root);
    pageText = SceneWidgets::find<engine::ui::Text>(root, "PageText");
    SceneWidgets::bindClick(
        root, "Btn_Return", [this] { onReturn(); }, true);
    initStageButtons();
    initLectureButtons();
    // Lays the pages out left to right, each at the previous page's right edge; with widths of
    // 1000 they sit at 0, 1000 and 2000.
    float x = 0.f;
    for (Node* page : pages) {
        page->setPositionX(x);
        x += page->getContentSize().width;
    }
    SceneWidgets::bindClick(
        root, "LeftBtn", [this] { turnPage(-1); }, false);
    SceneWidgets::bindClick(
        root, "RightBtn", [this] { turnPage(1); }, false);
    // With phaseCode 1 the shift is 0: the pages do not move, but onPageMoved still runs and sets
    // the page text and the highlighted stage.
    turnPage(2 * GDataManager::getInstance()->phaseCode - 2);
}

void LectureScene::screenAdaptation() {
    if (!root) {
        return;
    }
    if (Node* layout = SceneWidgets::find(root, "Layout_Page")) {
        layout->setPositionY(engine::Director::getInstance()->getWinSize().height);
    }
}

void LectureScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    AudioManager::getInstance()->playBackgroundMusic();
    SFAnimation::getInstance()->preloadAnimations("Lecture", lifeToken.guard([this] { onPreloadDone(); }));
    SceneWidgets::followDownloads(this, lifeToken);
}

void LectureScene::initStageButtons() {
    GDataManager* data = GDataManager::getInstance();
    const GradeRecord grade = data->getGrade();
    UITools::seekChildrenByPrefix(stageButtons, root, "StageBtn");
    // The 1-based i is the key into grade.phases. A stage missing from the grade keeps the
    // button's own brightness and touch state.
    for (int i = 1; i <= static_cast<int>(stageButtons.size()); ++i) {
        auto* button = dynamic_cast<engine::ui::Widget*>(stageButtons[static_cast<size_t>(i - 1)]);
        if (!button) {
            continue;
        }
        auto phase = grade.phases.find(i);
        if (phase != grade.phases.end()) {
            button->setBright(phase->second.enabled != 0);
            button->setTouchEnabled(phase->second.enabled != 0);
        }
        // The handler receives the 0-based stage index.
        button->addClickEventListener([this, i](engine::Ref* sender) { onStageClicked(sender, i - 1); });
        // Only the first button visited finds phaseCode still 0, so only that button is
        // highlighted here.
        if (data->phaseCode == 0) {
            data->phaseCode = i;
            button->setHighlighted(true);
        }
    }
}

void LectureScene::initLectureButtons() {
    const CoursewareList& list = CoursewareManager::getInstance()->currentList;
    const GradeRecord grade = GDataManager::getInstance()->getGrade();
    const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
    // The list is read once in order. A record from another stage ends the current page, the
    // following page of that stage ends at its first slot as well, and the loop moves on to the
    // next stage.
    size_t cursor = 0;
    for (int stage = 1; stage <= kStages; ++stage) {
        auto phase = grade.phases.find(stage);
        if (phase == grade.phases.end() || phase->second.enabled == 0) {
            continue;
        }
        for (int pageNumber = 1; pageNumber <= kPagesPerStage; ++pageNumber) {
            Node* page = SceneWidgets::find(root, format("Img_Bg%d%d", stage, pageNumber));
            for (int slot = 1; slot <= kSlotsPerPage; ++slot) {
                if (cursor >= list.size()) {
                    return;
                }
                const CoursewareData& record = list[cursor];
                if (record.StageCode != stage) {
                    break;
                }
                ++cursor;
                // The number counts across the stage's pages; for example, page 2, slot 3 gives
                // lecture 9.
                const int lecture = kSlotsPerPage * (pageNumber - 1) + slot;
                // A record the server gave no id has no button; its slot stays empty so the numbers keep their
                // places.
                if (record.CoursewareId <= 0) {
                    engine::log("lecture %s without id skipped", record.Identify.c_str());
                    continue;
                }
                // page may be null when the layout has no such node. In that case no marker is
                // found and no button is made, so page is non-null further down.
                Node* marker = page ? SceneWidgets::find(page, format("BtnPos%d", slot)) : nullptr;
                if (!marker) {
                    continue;
                }
                engine::ui::Button* button = UITools::createLectureButton(page, record, marker->getPosition());
                if (!button) {
                    continue;
                }
                // Lecture 9 uses the textures "Lecture/LectureBtn091.png", "…092.png" and
                // "…093.png" for the button's three states.
                const std::string normal = format("Lecture/LectureBtn%.2d1.png", lecture);
                button->loadTextures(normal, format("Lecture/LectureBtn%.2d2.png", lecture),
                                     format("Lecture/LectureBtn%.2d3.png", lecture));
                // The button is sized from its normal image scaled by the content scale factor; a
                // 100×80 image at factor 2 gives 200×160.
                if (engine::Sprite* probe = engine::Sprite::create(normal)) {
                    const engine::Size size = probe->getContentSize();
                    button->setContentSize(engine::Size(size.width * contentScale, size.height * contentScale));
                }
                // A page joins pages only at its first button, so a page with no lecture stays
                // hidden and cannot be turned to. Its tag is stage×10+page, so stage 3, page 2 is
                // tagged 32.
                if (!page->isVisible()) {
                    page->setTag(stage * 10 + pageNumber);
                    page->setVisible(true);
                    pages.push_back(page);
                }
                button->setTag(lecture + kLectureTagBase);
                button->addClickEventListener([this](engine::Ref* sender) { onLectureClicked(sender); });
                SceneWidgets::show(button, "BgImg", true);
                if (auto* badge = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(button, "NumBg"))) {
                    badge->loadTexture(format("Lecture/LectureNumBg%d.png", stage));
                }
                if (auto* number = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(button, "NumText"))) {
                    number->setString(format("%d", lecture));
                    number->setTextColor(
                        CommonTools::getInstance()->hexToColor4B(lectureNumberColors[static_cast<size_t>(stage - 1)]));
                }
            }
        }
    }
}

void LectureScene::turnPage(int shift) {
    // Turns are ignored while the pages are still moving.
    if (!pageIdle || pages.empty()) {
        return;
    }
    currentPage += shift;
    const int pageCount = static_cast<int>(pages.size());
    // A turn past either end is clamped and does not move; for example, page 1 with shift −1 stays
    // on page 1.
    if (currentPage < 1) {
        currentPage = 1;
        return;
    }
    if (currentPage > pageCount) {
        currentPage = pageCount;
        return;
    }
    pageIdle = false;
    // All pages move by the same distance, based on the first page's width; a shift of 2 with
    // width 1000 moves each page by −2000.
    const float width = pages.front()->getContentSize().width;
    for (Node* page : pages) {
        page->runAction(engine::Sequence::create(
            engine::MoveBy::create(kPageMoveSeconds, engine::Vec2(-width * static_cast<float>(shift), 0.f)),
            engine::CallFunc::create(lifeToken.guard([this] { onPageMoved(); })), nullptr));
    }
}

void LectureScene::onPageMoved() {
    pageIdle = true;
    if (pageText) {
        pageText->setString(format("%d/%d", currentPage, static_cast<int>(pages.size())));
    }
    GDataManager* data = GDataManager::getInstance();
    // The stage is the tag's tens digit, so tag 32 gives stage 3, which highlights stage button
    // index 2.
    data->phaseCode = pages[static_cast<size_t>(currentPage - 1)]->getTag() / 10;
    for (size_t i = 0; i < stageButtons.size(); ++i) {
        if (auto* button = dynamic_cast<engine::ui::Widget*>(stageButtons[i])) {
            button->setHighlighted(static_cast<int>(i) == data->phaseCode - 1);
        }
    }
}

void LectureScene::onStageClicked(engine::Ref*, int stageIndex) {
    // The first page of stage index 2 has tag 31.
    const int firstPageTag = stageIndex * 10 + 11;
    auto page = std::find_if(pages.begin(), pages.end(), [&](Node* p) { return p->getTag() == firstPageTag; });
    // A stage without lectures has no page to show.
    if (page == pages.end()) {
        engine::log("stage %d has no lectures", stageIndex + 1);
        return;
    }
    for (size_t i = 0; i < stageButtons.size(); ++i) {
        auto* button = dynamic_cast<engine::ui::Widget*>(stageButtons[i]);
        if (button && button->isBright()) {
            button->setHighlighted(static_cast<int>(i) == stageIndex);
        }
    }
    // For example, a target at position 4 seen from page 2 gives a shift of 2.
    turnPage(static_cast<int>(page - pages.begin()) + 1 - currentPage);
}

bool LectureScene::isLectureBusy() const {
    switch (lectureState) {
    case LectureState::Pressing:
    case LectureState::LoadingPupils:
        return true;
    case LectureState::Requesting:
        // A request that ended without reaching this scene (a failed transfer, a refusal) frees the lectures.
        return HttpManager::getInstance()->isAwaitingReply("getStudentList");
    case LectureState::Idle:
        break;
    }
    return false;
}

void LectureScene::chooseLectureOf(engine::ui::Button* button) {
    GDataManager* data = GDataManager::getInstance();
    // The button's grandparent is taken as its page, and that page's tag / 10 gives the stage.
    data->lessonNumber = button->getTag() - kLectureTagBase;
    Node* buttonRoot = button->getParent();
    if (Node* page = buttonRoot ? buttonRoot->getParent() : nullptr) {
        data->phaseCode = page->getTag() / 10;
    }
}

void LectureScene::onLectureClicked(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button || isLectureBusy()) {
        return;
    }
    // While the state is Pressing, isLectureBusy refuses other clicks until openLecture runs.
    lectureState = LectureState::Pressing;
    chooseLectureOf(button);
    // The grouping would otherwise wait frames for this check.
    OpeningVideo::checkAhead(this);
    // A ready lecture's pupils and heads load under the press effect.
    pupilsWanted = false;
    // Clears anything left over from an earlier click.
    heldOutcome = nullptr;
    if (isChosenLectureReady()) {
        requestStudentList(true);
    }
    // The press grows the button to 1.02 over 0.3 seconds, then openLecture runs.
    button->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.3f, 1.02f),
        engine::CallFunc::create(lifeToken.guard([this, button] { openLecture(button); })), nullptr));
    button->setHighlighted(true);
}

void LectureScene::openLecture(engine::ui::Button* button) {
    lectureState = LectureState::Idle;
    // Again: a page move that ended during the press has set the stage of the page it shows.
    chooseLectureOf(button);
    CoursewareManager* courseware = CoursewareManager::getInstance();
    const std::string identify = CoursewareManager::getCurrentIdentify();
    const int index = courseware->getCoursewareIndex(identify);
    if (index < 0) {
        engine::log("error lecture: %s is not in the list", identify.c_str());
        releaseButton(button);
        pupilsWanted = false;
        return;
    }
    const CoursewareData record = courseware->currentList[static_cast<size_t>(index)];
    // Only a ready lecture (state 1) keeps the pressed look. Clearing pupilsWanted makes
    // onStudentListReply and actOrHold drop any later outcome.
    if (record.state != 1) {
        releaseButton(button);
        pupilsWanted = false;
    }
    switch (record.state) {
    case 1:
        // No request was sent at the press, so it is sent now with the loading panel. If an
        // outcome arrived during the press, it runs now.
        if (!pupilsWanted) {
            requestStudentList();
        } else if (heldOutcome) {
            // heldOutcome is cleared before act runs, so it runs only once.
            const std::function<void()> act = std::move(heldOutcome);
            heldOutcome = nullptr;
            act();
        } else if (HttpManager::getInstance()->isAwaitingReply("getStudentList")) {
            lectureState = LectureState::Requesting;
            // A frame later, for a reply still to come: one that comes then shows no panel for a frame.
            scheduleOnce(lifeToken.guard([this](float) { showLoadingForPupils(); }), 0.f, "PupilsLoading");
        } else if (pupils.isRunning()) {
            // When the loading finishes, onPupilsLoaded acts directly because the state is no
            // longer Pressing.
            lectureState = LectureState::LoadingPupils;
        } else {
            // The request ended without reaching this scene (a 401 for an earlier login): the lectures are free.
            pupilsWanted = false;
        }
        break;
    case 4:
        // A client too old for the record's version gets the update tip. Otherwise the tip offers
        // the download, and its other choice requests the pupils as a ready lecture would.
        if (!CommonTools::getInstance()->checkClientVersion(record.Version)) {
            CommonTools::getInstance()->showSysUpdateTip();
            break;
        }
        TipsManager::getInstance()->showTipsByKey(
            "LectureStr3", lifeToken.guard([this, record, button] { downloadLecture(record, button); }),
            lifeToken.guard([this] { requestStudentList(); }));
        break;
    // States 2 and 3 only show a tip.
    case 2:
    case 3:
        TipsManager::getInstance()->showTipsByKey("LectureStr5", nullptr, nullptr);
        break;
    case 5:
        downloadLecture(record, button);
        break;
    default:
        engine::log("error topic state : %d", record.state);
        break;
    }
}

void LectureScene::downloadLecture(CoursewareData record, engine::ui::Button*) {
    lectureState = LectureState::Idle;
    // The loading node is shown only when SceneWidgets::queueLecture accepts the lecture.
    if (!SceneWidgets::queueLecture(record)) {
        return;
    }
    if (Node* loading = findLoadingNode(record.Identify)) {
        loading->setVisible(true);
    }
}

Node* LectureScene::findLectureItem(const std::string& identify) const {
    const int tag = CoursewareData::identifyTag(identify);
    // An identify with no tag (a negative tag) finds nothing.
    return tag >= 0 ? UITools::seekChildByTag(root, tag) : nullptr;
}

Node* LectureScene::findLoadingNode(const std::string& identify) const {
    Node* item = findLectureItem(identify);
    return item ? UITools::seekChildByName(item, "Loading") : nullptr;
}

void LectureScene::onDownloadProgress(const std::string& identify, double received, double expected) {
    const int percent = SceneWidgets::downloadPercent(received, expected);
    Node* loading = findLoadingNode(identify);
    if (!loading) {
        return;
    }
    loading->setVisible(true);
    SceneWidgets::setPercent(loading, percent);
    SceneWidgets::setText(loading, "LoadText", format("%d%%", percent));
}

void LectureScene::onDownloadFinished(const std::string&, const std::string& identify) {
    if (Node* loading = findLoadingNode(identify)) {
        loading->setVisible(false);
    }
    // When a download finishes, its lecture button becomes bright and loses its new and download
    // markers.
    auto* button = dynamic_cast<engine::ui::Button*>(UITools::seekChildByName(findLectureItem(identify), "LectBtn"));
    if (button) {
        button->setBright(true);
        SceneWidgets::show(button, "Img_New", false);
        SceneWidgets::show(button, "Img_Download", false);
    }
}

void LectureScene::requestStudentList(bool underPress) {
    // Each chain starts from no pupils.
    GDataManager::getInstance()->students.clear();
    // The classId field is the selected class id as text; for example, 12 becomes "12".
    pupilsWanted = true;
    heldOutcome = nullptr;
    HttpManager* http = HttpManager::getInstance();
    const auto onReply =
        lifeToken.guard([this](const std::string& name, rapidjson::Value& data) { onStudentListReply(name, data); });
    std::map<std::string, std::string> fields{
        {"classId", format("%d", GDataManager::getInstance()->classIdSelected)}};
    // Outside a press, the request goes through sendRequest with the Requesting state. During a
    // press it goes in the background with a failure callback that actOrHold can hold back.
    if (!underPress) {
        lectureState = LectureState::Requesting;
        http->sendRequest("getStudentList", onReply, true, "union", nullptr, std::move(fields));
        return;
    }
    http->sendInBackground(
        "getStudentList", onReply, "union",
        lifeToken.guard([this](int32_t, const std::string& message) { onStudentListFailed(message); }),
        std::move(fields), nullptr);
}

void LectureScene::onStudentListReply(const std::string&, rapidjson::Value& data) {
    // Asked at a click whose lecture turned out not ready at the press's end.
    if (!pupilsWanted) {
        return;
    }
    // A reply that comes during the press leaves the state at Pressing, so actOrHold holds the
    // outcome until openLecture runs.
    if (lectureState != LectureState::Pressing) {
        lectureState = LectureState::LoadingPupils;
    }
    hideLoading();
    pupils.start(data, [this] { onPupilsLoaded(); });
}

void LectureScene::onStudentListFailed(const std::string& message) {
    actOrHold([this, message] {
        // As a request sent with the loading panel fails: a tip, and the lectures free again.
        hideLoading();
        pupilsWanted = false;
        lectureState = LectureState::Idle;
        TipsManager::getInstance()->showTips(message, nullptr, nullptr);
    });
}

void LectureScene::onPupilsLoaded() {
    actOrHold([this] { openSignIn(); });
}

void LectureScene::actOrHold(std::function<void()> act) {
    // An outcome is dropped when the pupils are no longer wanted, held while the press runs, and
    // run at once otherwise.
    if (!pupilsWanted) {
        return;
    }
    if (lectureState == LectureState::Pressing) {
        heldOutcome = std::move(act);
        return;
    }
    act();
}

void LectureScene::showLoadingForPupils() {
    // Runs a frame later, so it checks again that the request is still pending before showing the
    // panel.
    if (lectureState == LectureState::Requesting && pupilsWanted &&
        HttpManager::getInstance()->isAwaitingReply("getStudentList")) {
        HttpManager::getInstance()->showLoading();
        loadingShown = true;
    }
}

void LectureScene::hideLoading() {
    // Removes only a panel that showLoadingForPupils showed.
    if (loadingShown) {
        loadingShown = false;
        HttpManager::getInstance()->removeLoading();
    }
}

void LectureScene::openSignIn() {
    // Frees the lectures before leaving for the sign-in.
    lectureState = LectureState::Idle;
    pupilsWanted = false;
    SignScene::openFromLectureList();
}

bool LectureScene::isChosenLectureReady() {
    CoursewareManager* courseware = CoursewareManager::getInstance();
    const int index = courseware->getCoursewareIndex(CoursewareManager::getCurrentIdentify());
    // A lecture counts as ready only when its record is in the list with state 1.
    return index >= 0 && courseware->currentList[static_cast<size_t>(index)].state == 1;
}

void LectureScene::onPreloadDone() {
    SceneWidgets::playListedAnimations(root, "Lecture");
}

void LectureScene::onReturn() {
    if (ClassScene* scene = ClassScene::create()) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}
