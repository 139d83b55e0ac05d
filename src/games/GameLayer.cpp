// Index of this file:
// [SECTION] Small helpers
// [SECTION] Making the frame
// [SECTION] The pupils' row
// [SECTION] Round phases, time and score
// [SECTION] Boards
// The result, rank board and navigation are in GameLayerResult.cpp; the questions, answers, lots and sounds the
// games share in GameLayerQuestions.cpp.

#include "games/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/SFAnimation.h"
#include "common/TipsManager.h"
#include "common/UITools.h"
#include "games/GameManager.h"
#include "platform/FileUtils.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Small helpers
//----------------------------------------------------------------------------------------------------------------------

namespace {

// Click sound passed to every button that initRes binds through its bind helper.
const char* const kClickSound = "BtnClick.mp3";
// Number of pupils per page, and of PosNode places (PosNode1 to PosNode5) that initStudentIcons
// fills.
constexpr int kIconsPerPage = 5;
// Number of question slots: questionOrder shuffles slots 0 to 9, and canPlay checks the same
// range.
constexpr int kQuestionSlots = 10;
// Colour of the opaque shield that initRes lays under the background picture.
const engine::Color3B kBackdrop(214, 236, 250);

// Frames and games alive: the search paths go back to the kept list when the last of them goes, so a new frame
// made before the old one is freed keeps its picture folder.
int liveLayers = 0;

// Accepts a null node, so layouts that lack a named child need no check at the call site.
void setShown(engine::Node* node, bool shown) {
    if (node) {
        node->setVisible(shown);
    }
}

void setEnabled(engine::ui::Widget* widget, bool enabled) {
    if (widget) {
        widget->setEnabled(enabled);
    }
}

// Rounds up: 12 pupils give (12 + 4) / 5 = 3 pages and 10 give 2, while no pupils give 0.
int pageCount() {
    const int count = static_cast<int>(GDataManager::getInstance()->students.size());
    return (count + kIconsPerPage - 1) / kIconsPerPage;
}

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Making the frame
//----------------------------------------------------------------------------------------------------------------------

GameLayer::GameLayer() {
    // Counted up here and down in the destructor; only the last frame to go restores the search
    // paths.
    ++liveLayers;
    engine::FileUtils::getInstance()->addSearchPath(FileManager::getInstance()->getGameImgPath());
}

GameLayer::~GameLayer() {
    // Boards are closed first, so the retained rank and music boards are freed before the paths
    // change.
    closeBoards();
    if (--liveLayers == 0) {
        // List kept by FileManager; when it is present it replaces the current paths as a whole.
        const std::vector<std::string>& kept = FileManager::getInstance()->searchPaths;
        if (!kept.empty()) {
            engine::FileUtils::getInstance()->setSearchPaths(kept);
        } else {
            // No login kept a list (a frame opened without the login road): only this frame's folder goes.
            std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
            const std::string own = FileManager::getInstance()->getGameImgPath();
            // Erase-remove drops every copy of this frame's folder and keeps all other paths.
            paths.erase(std::remove(paths.begin(), paths.end(), own), paths.end());
            engine::FileUtils::getInstance()->setSearchPaths(paths);
        }
    }
}

bool GameLayer::init() {
    return Layer::init();
}

// onEnter can run again when the node is re-added; the started flag keeps the preload and
// onGameStart to one run per frame.
void GameLayer::onEnter() {
    Node::onEnter();
    if (started) {
        return;
    }
    started = true;
    SFAnimation::getInstance()->preloadAnimations("Game", life.guard([this] { onGameStart(); }));
}

// Order matters: initRes makes rootNode and the buttons that setPhase, initStudentIcons and
// updatePageNum look up. setPhase(Ready) returns before touching buttons, so the layout's initial
// state stands until a round starts.
void GameLayer::onGameStart() {
    initRes();
    screenAdaptation();
    studentIcons.clear();
    setPhase(Phase::Ready);
    answeredCount = 0;
    elapsedTime = 0.f;
    score = 0.f;
    // Pages count from 1; initStudentIcons and selectStudent turn the page into a first index with
    // (currentPage - 1) * 5.
    currentPage = 1;
    selectedStudent = -1;
    selectedId = -1;
    roundPupilId = -1;
    // Cleared here; enterGame later sets it to the game's question step, which onStartBtn calls.
    startCallback = nullptr;
    initStudentIcons();
    AudioManager* audio = AudioManager::getInstance();
    // The music id lives in AudioManager, so music that is already playing carries on, and
    // onNavBtn stops it on leaving.
    if (audio->backgroundMusicId == engine::AudioEngine::INVALID_AUDIO_ID) {
        const std::string music = GameManager::getInstance()->getMusic("BackGround");
        if (!music.empty()) {
            audio->backgroundMusicId =
                engine::AudioEngine::play2d(music, true, GDataManager::getInstance()->musicVolume);
        }
    }
    createGame();
    updatePageNum();
}

// Layers are stacked with the shield and background at z 1 and the csb layout at z 3, so the
// layout's buttons draw above the picture.
void GameLayer::initRes() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    auto* shield = engine::ui::Layout::create();
    shield->setContentSize(win);
    shield->setAnchorPoint({0.5f, 0.5f});
    shield->setPosition(centre);
    shield->setTouchEnabled(true);
    // Opaque, so a game without its background picture still covers the lesson's buttons beneath.
    shield->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    shield->setBackGroundColor(kBackdrop);
    addChild(shield, 1);
    auto* background = engine::ui::ImageView::create();
    // An empty name loads no texture, so the picture size is zero and the scale below stays at the
    // content scale factor.
    const std::string bg = GameManager::getInstance()->getGameMap()["BgImg"].asString();
    if (!bg.empty()) {
        background->loadTexture("GameBg/" + bg);
    }
    background->setPosition(centre);
    // A window taller than the picture is covered too: the picture grows, keeping its shape, until it fills it.
    const engine::Size picture = background->getVirtualRendererSize();
    float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Example: a 1280x720 window, a 1024x768 picture and scale factor 1 give max(1, 1.25, 0.9375)
    // = 1.25, so the picture becomes 1280x960 and covers the window.
    if (picture.width > 0.f && picture.height > 0.f) {
        scale = std::max({scale, win.width / picture.width, win.height / picture.height});
    }
    background->setScale(scale);
    addChild(background, 1);

    rootNode = UITools::createCsbNode("GameLayer.csb");
    // Without the layout no texts or buttons are bound; screenAdaptation also returns at once on a
    // null rootNode.
    if (!rootNode) {
        return;
    }
    addChild(rootNode, 3);
    timeText = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "TimeText"));
    scoreText = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "ScoreText"));
    if (timeText) {
        timeText->setString("00:00");
    }
    if (scoreText) {
        scoreText->setString("0");
    }
    // Each handler is wrapped by life.guard before it is bound. The effect flag is true only for
    // Btn_Return. The returned widget is stored only for the buttons that setPhase or enterGame
    // toggle later.
    auto bind = [this](const std::function<void()>& handler, bool effect, const char* name) {
        return UITools::addClickListener(rootNode, life.guard(handler), effect, kClickSound, name);
    };
    // LeftBtn passes 3 and RightBtn passes 5, the same value onReturnBtn uses.
    leftBtn = bind([this] { onNavBtn(3); }, false, "LeftBtn");
    rightBtn = bind([this] { onNavBtn(5); }, false, "RightBtn");
    startBtn = bind([this] { onStartBtn(); }, false, "StartBtn");
    pauseBtn = bind([this] { onPauseBtn(); }, false, "PauseBtn");
    stopBtn = bind([this] { onStopBtn(); }, false, "StopBtn");
    resetBtn = bind([this] { restartGame(); }, false, "ResetBtn");
    rankBtn = bind([this] { onRankBtn(); }, false, "RankBtn");
    bind([this] { onReturnBtn(); }, true, "Btn_Return");
    bind([this] { turnPage(-1); }, false, "UpBtn");
    bind([this] { turnPage(1); }, false, "DownBtn");
    bind([this] { onMusicBtn(); }, false, "Btn_Music");
    // Makes the music button match the stored volume as soon as the button exists.
    setMusicBtnState();
}

void GameLayer::screenAdaptation() {
    if (!rootNode) {
        return;
    }
    // Moves the rank button's y to the window's top edge, whatever the layout height is.
    if (engine::Node* rank = UITools::seekChildByName(rootNode, "RankBtn")) {
        rank->setPositionY(engine::Director::getInstance()->getWinSize().height);
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The pupils' row
//----------------------------------------------------------------------------------------------------------------------

void GameLayer::initStudentIcons() {
    // Icons from the last page are removed before new ones are made, so turning pages never stacks
    // icons.
    for (engine::Node* icon : studentIcons) {
        UITools::removeSelf(icon);
    }
    studentIcons.clear();
    // Sorting comes before any index is taken, so the indexes below match the order the icons are
    // drawn in.
    CommonTools::getInstance()->sortStudents(3);
    CommonTools::getInstance()->sortStudents(2);
    const std::vector<StudentRecord>& pupils = GDataManager::getInstance()->students;
    // The selection is found again by id, because sorting can move the chosen pupil. If the pupil
    // is gone, it stays -1 and Start shows the no-pupil tip.
    selectedStudent = -1;
    for (size_t i = 0; i < pupils.size(); ++i) {
        if (selectedId >= 0 && pupils[i].id == selectedId) {
            selectedStudent = static_cast<int>(i);
        }
    }
    for (int i = 0; i < kIconsPerPage; ++i) {
        // Page 2 covers indexes 5 to 9. Slots past the list end, or without a place node, are
        // skipped.
        const int index = (currentPage - 1) * kIconsPerPage + i;
        engine::Node* place = UITools::seekChildByName(rootNode, engine::StringUtils::format("PosNode%d", i + 1));
        if (index >= static_cast<int>(pupils.size()) || !place || !place->getParent()) {
            continue;
        }
        engine::Node* icon = UITools::addHeadItemListener(GDataManager::getInstance()->getStudent(index),
                                                          life.guard([this, i] { selectStudent(i); }));
        if (!icon) {
            continue;
        }
        // The place's position is in its parent's space, so the icon joins that same parent.
        icon->setPosition(place->getPosition());
        place->getParent()->addChild(icon);
        studentIcons.push_back(icon);
    }
    markSelection();
}

void GameLayer::markSelection() {
    for (engine::Node* icon : studentIcons) {
        // Compares each icon's tag with selectedId, so the mark follows the pupil's id rather than
        // the icon's slot.
        setShown(UITools::seekChildByName(icon, "IconSelect"), selectedId >= 0 && icon->getTag() == selectedId);
    }
}

void GameLayer::selectStudent(int icon) {
    // Example: page 2, slot 1 gives index 6. Slots that have no icon, or point past the list, are
    // ignored.
    const int index = (currentPage - 1) * kIconsPerPage + icon;
    const std::vector<StudentRecord>& pupils = GDataManager::getInstance()->students;
    if (icon < 0 || icon >= static_cast<int>(studentIcons.size()) || index >= static_cast<int>(pupils.size())) {
        return;
    }
    selectedStudent = index;
    selectedId = pupils[index].id;
    markSelection();
}

void GameLayer::turnPage(int step) {
    const int pages = pageCount();
    // Clamped to 1..pages: on page 3 of 3, a step of +1 stays at 3, and on page 1, a step of -1
    // stays at 1.
    currentPage = std::max(1, std::min(currentPage + step, pages));
    initStudentIcons();
    updatePageNum();
}

void GameLayer::updatePageNum() {
    const int pages = pageCount();
    // Up is hidden on the first page and Down on the last; the two labels show the current page
    // and the page count.
    setShown(UITools::seekChildByName(rootNode, "UpBtn"), currentPage != 1);
    setShown(UITools::seekChildByName(rootNode, "DownBtn"), currentPage != pages);
    if (auto* first = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "PageNum1"))) {
        first->setString(engine::StringUtils::format("%d", currentPage));
    }
    if (auto* second = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "PageNum2"))) {
        second->setString(engine::StringUtils::format("%d", pages));
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Round phases, time and score
//----------------------------------------------------------------------------------------------------------------------

void GameLayer::setPhase(Phase next) {
    // The derived flags are set from the phase in one place so they never disagree: roundState is
    // 1 for Ready, 3 for Won and 2 for every other phase.
    roundPhase = next;
    roundRunning = next == Phase::Running;
    roundEnded = next == Phase::Won || next == Phase::TimedOut || next == Phase::Stopped;
    roundState = next == Phase::Ready ? 1 : next == Phase::Won ? 3 : 2;
    if (next == Phase::Ready) {
        return; // the buttons as the layout and the game have them
    }
    // Start is shown only in the two paused phases, Pause only while playing, Stop until the round
    // ends, and the nav arrows only after it.
    const bool paused = next == Phase::Paused || next == Phase::PausedAnswering;
    setShown(startBtn, paused);
    setShown(pauseBtn, !ended() && !paused);
    setShown(stopBtn, !ended());
    setShown(leftBtn, ended());
    setShown(rightBtn, ended());
    // A won or timed-out round enables it with its result tip.
    setEnabled(rankBtn, next == Phase::Stopped);
    // The timer stays scheduled through the paused and answering phases; updateTime itself returns
    // unless running(). The isScheduled check keeps a second schedule off the same key.
    if (ended()) {
        unschedule("updateTime");
    } else if (!isScheduled("updateTime")) {
        schedule([this](float dt) { updateTime(dt); }, "updateTime");
    }
}

bool GameLayer::canPlay() const {
    if (!GameManager::getInstance()->isPlayable()) {
        return false;
    }
    if (!game) {
        return true; // without a game class the frame still counts down
    }
    // One answerable slot among 0 to 9 is enough. Each check needs the game's node, an answer, a
    // question and an option that carries that answer.
    for (int slot = 0; slot < kQuestionSlots; ++slot) {
        if (game->answerable(slot)) {
            return true;
        }
    }
    return false;
}

void GameLayer::onStartBtn() {
    if (ended()) {
        return;
    }
    // Shows tip GameStr2 when no pupil is chosen, before any phase change.
    if (selectedStudent < 0) {
        TipsManager::getInstance()->showTipsByKey("GameStr2", nullptr, nullptr);
        return;
    }
    if (roundPhase == Phase::Ready) {
        // A round that cannot be answered right would time out and overwrite the pupil's result.
        if (!canPlay()) {
            TipsManager::getInstance()->showTipsByKey("GameStr4", nullptr, nullptr);
            return;
        }
        // The pupil is fixed when the round starts, so picking another icon mid-round doesn't move
        // the result; roundPupil looks this id up again at the end.
        roundPupilId = selectedId;
    }
    // An answer still in its effect goes first: its end runs the frame again and shows what comes next.
    const bool pending = roundPhase == Phase::Answering || roundPhase == Phase::PausedAnswering;
    // From Ready or Paused the phase becomes Running and startCallback runs. From PausedAnswering
    // it goes back to Answering, and the answer's own end carries on.
    setPhase(pending ? Phase::Answering : Phase::Running);
    if (!pending && startCallback) {
        startCallback();
    }
}

// Pause only applies while Running or Answering; any other phase leaves the click without effect.
void GameLayer::onPauseBtn() {
    if (roundPhase == Phase::Running) {
        setPhase(Phase::Paused);
    } else if (roundPhase == Phase::Answering) {
        setPhase(Phase::PausedAnswering);
    }
}

void GameLayer::updateTime(float dt) {
    if (!running()) {
        return;
    }
    // Time adds up only while running. Example: a 90 s limit with 25.4 s elapsed leaves 64.6, cut
    // to 64, which shows "01:04".
    elapsedTime += dt;
    const float remaining = static_cast<float>(GameManager::getInstance()->getTime()) - elapsedTime;
    // At or past zero the round times out, and the timer is unscheduled through setPhase.
    if (remaining <= 0.f) {
        gameOver();
        return;
    }
    const int s = static_cast<int>(remaining);
    if (timeText) {
        timeText->setString(engine::StringUtils::format("%.2d:%.2d", s / 60, s % 60));
    }
    if (scoreText) {
        scoreText->setString(updateScore());
    }
}

std::string GameLayer::updateScore() const {
    return std::to_string(shownScore(score));
}

int GameLayer::shownScore(float score) {
    // Rounds to the nearest whole number in the current rounding mode; under the default mode, 2.5
    // shows as 2 and 3.5 as 4.
    return static_cast<int>(std::nearbyint(score));
}

bool GameLayer::checkFinish() {
    // Called after each right answer. If questions remain, the phase goes back from Answering;
    // when the count reaches getQuestionCount, the round is won.
    if (answeredCount < GameManager::getInstance()->getQuestionCount()) {
        resume(this);
        return false;
    }
    endRound(Phase::Won);
    return true;
}

void GameLayer::onStopBtn() {
    endRound(Phase::Stopped);
}

void GameLayer::gameOver() {
    endRound(Phase::TimedOut);
}

void GameLayer::endRound(Phase end) {
    // The first ending wins; a timeout that follows a finishing answer, or a Stop that follows a
    // timeout, does nothing.
    if (ended()) {
        return;
    }
    setPhase(end);
    if (end == Phase::Stopped) {
        return; // nothing to store, celebrate or tell
    }
    // The record is written before the Celebrate animation; the tip, which enables the rank
    // button, follows once the animation ends.
    showResult();
    engine::Node* centre = UITools::createCenterNode(this);
    playThen(centre, GameManager::getInstance()->getAnimation("Celebrate"), centre->getPosition(),
             [this] { showResultTip(); });
}

// Searched by id because sorting can reorder the list. Gives -1 before any round started, or when
// the pupil is no longer listed.
int GameLayer::roundPupil() const {
    const std::vector<StudentRecord>& pupils = GDataManager::getInstance()->students;
    for (size_t i = 0; i < pupils.size(); ++i) {
        if (roundPupilId >= 0 && pupils[i].id == roundPupilId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// [SECTION] Boards
//----------------------------------------------------------------------------------------------------------------------

void GameLayer::closeBoards() {
    // Both boards were retained when opened; each is removed, released and nulled, so a second
    // call does nothing.
    for (engine::Node** board : {&rankBoard, &musicBoard}) {
        if (*board) {
            UITools::removeSelf(*board);
            (*board)->release();
            *board = nullptr;
        }
    }
}

// -- shared game steps ----------------------------------------------------------------------------------------

void GameLayer::enterGame(GameLayer* frame, const std::function<void()>& questionStep,
                          const std::function<void(engine::Node*, int)>& onOption) {
    // Runs once per game object, which is this; frame is the GameLayer whose buttons and
    // startCallback it uses.
    if (entered || !frame) {
        return;
    }
    entered = true;
    GameManager* manager = GameManager::getInstance();
    answers = manager->getAnswers();
    // From now on, Start on the frame runs the game's question step.
    frame->startCallback = life.guard(questionStep);
    gameNode = manager->loadGameNode();
    if (gameNode) {
        addChild(gameNode);
    }
    manager->initGameImages(gameNode);
    std::vector<engine::Node*> options;
    // Options are collected only when a click handler is given; they are numbered from 1 in the
    // order seekChildrenByPrefix returns them.
    if (onOption) {
        UITools::seekChildrenByPrefix(options, gameNode, "OperImg");
    }
    for (size_t k = 0; k < options.size(); ++k) {
        auto* option = dynamic_cast<engine::ui::Widget*>(options[k]);
        if (!option) {
            continue;
        }
        option->setTouchEnabled(true);
        const int number = static_cast<int>(k) + 1;
        option->addClickEventListener(
            life.guard([onOption, option, number](engine::Ref*) { onOption(option, number); }));
    }
    setShown(frame->startBtn, true);
    setShown(frame->resetBtn, true);
    // All ten slots in shuffled order, such as {7, 2, 9, ...}; currentSlot picks one by the
    // frame's answeredCount.
    questionOrder = drawDistinct(0, kQuestionSlots - 1, kQuestionSlots);
}
