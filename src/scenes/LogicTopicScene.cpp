/*
 * Runs one lesson. The layout's buttons are bound through the scene's LifeToken guard, and seven
 * navigation buttons get their pictures from "NavConfig.plist". Picking an entry replaces a single
 * retained content layer, which goes into the layer panel, or into the game panel for the game.
 * The first finished entry transition opens the opening video, or the examination page when the
 * grade is above 4 and the lesson number is a multiple of 6; then the navigation buttons are
 * disabled and the arrows stay hidden. Tool and settings entries stack layers above the content;
 * sign-in pushes a scene, and return replaces this one according to the subject's play mode.
 */
#include "scenes/LogicTopicScene.h"

#include <new>

#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "base/Value.h"
#include "common/AudioManager.h"
#include "common/ExitApp.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "common/SFAnimation.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "games/GameLayer.h"
#include "lesson/PopupLayer.h"
#include "lesson/VideoLayer.h"
#include "scene/Actions.h"
#include "scene/Sprite.h"
#include "scenes/GroupScene.h"
#include "scenes/SignScene.h"
#include "scenes/TouLectureScene.h"
#include "tools/AdditionList.h"
#include "tools/DrawBoardLayer.h"
#include "tools/ExaminationLayer.h"
#include "tools/MusicLayer.h"
#include "tools/ScoreLayer.h"
#include "topics/TopicLayer.h"
#include "ui/Button.h"

namespace {

// The buttons looked up are "Btn_Nav1" to "Btn_Nav7"; the right arrow and onNextNav stop at the
// last one.
constexpr int kNavCount = 7;
// Seconds the settings background takes to scale open or shut along X.
constexpr float kMenuTime = 0.15f;
// The draw board goes at 105 and popups at 106, so a popup opened from settings lies above an open
// draw board.
constexpr int kToolZOrder = 105;
constexpr int kPopupZOrder = 106;
const char* const kClickSound = "BtnClick.mp3";

const char* const kLayout = "LogicTopicScene.csb";

engine::ui::Widget* widgetOf(engine::Node* root, const char* name) {
    return UITools::seekWidget<engine::ui::Widget>(root, name, kLayout);
}

// The "NavBtns" pictures of button i in the course/subject entry; false when the entry lacks them.
bool navPictures(const engine::ValueMap& entry, int i, std::string pictures[3]) {
    // The entry is expected as "NavBtns" → a map keyed "1".."7" by button → a map keyed "1".."3"
    // of picture names. Example: button 2 takes its first picture from NavBtns/"2"/"1".
    auto navButtons = entry.find("NavBtns");
    if (navButtons == entry.end() || navButtons->second.getType() != engine::Value::Type::MAP) {
        return false;
    }
    const engine::ValueMap& buttons = navButtons->second.asValueMap();
    auto button = buttons.find(std::to_string(i));
    if (button == buttons.end() || button->second.getType() != engine::Value::Type::MAP) {
        return false;
    }
    const engine::ValueMap& states = button->second.asValueMap();
    for (int state = 0; state < 3; ++state) {
        auto picture = states.find(std::to_string(state + 1));
        pictures[state] = picture == states.end() ? "" : picture->second.asString();
    }
    // Missing second or third pictures stay empty; only a missing first picture rejects the entry,
    // and the layout's pictures are kept.
    return !pictures[0].empty();
}

// A layer constructed by its opener: initialised and autoreleased, or deleted and null when init fails.
engine::Node* made(engine::Node* layer) {
    // This is for layers built with new (std::nothrow): a null from the allocation passes through
    // as null, and a failed init deletes the layer.
    if (layer && !layer->init()) {
        delete layer;
        return nullptr;
    }
    if (layer) {
        // Autoreleased like a create() result, so the caller must add or retain it to keep it.
        layer->autorelease();
    }
    return layer;
}

} // namespace

// Releases the retain taken in openContent; the content layer is already a child, so its parent
// may still hold it.
LogicTopicScene::~LogicTopicScene() {
    if (contentLayer) {
        contentLayer->release();
    }
    GDataManager::getInstance()->clearLogicTopicScene(this);
}

bool LogicTopicScene::isExaminationLecture(int gradeCode, int lessonNumber) {
    // Example: grade 5, lesson 12 → true; grade 4, lesson 12 or grade 5, lesson 13 → false.
    return gradeCode > 4 && lessonNumber % 6 == 0;
}

void LogicTopicScene::initData() {
    layerPanel = nullptr;
    gamePanel = nullptr;
    currentNav = 0;
    contentLayer = nullptr;
    menuOpen = false;
}

void LogicTopicScene::initRes() {
    rootNode = UITools::createCsbNode(kLayout);
    if (!rootNode) {
        return;
    }
    addChild(rootNode);
    layerPanel = widgetOf(rootNode, "Panel_Layer");
    gamePanel = widgetOf(rootNode, "Panel_Game");
    if (gamePanel) {
        gamePanel->setVisible(false);
    }
    // Only the return button is bound with the click effect (third argument true).
    bindButton(
        "Btn_Return", [this] { onReturn(); }, true);
    bindButton("Btn_DrawBoard", [this] { onDrawBoardClicked(); });
    bindButton("Btn_Sign", [this] { onSignClicked(); });
    bindButton("Btn_Score", [this] { onScoreClicked(); });
    // Left hidden and right shown match the first entry; updateArrows resets both after each
    // selection.
    leftButton = dynamic_cast<engine::ui::Button*>(bindButton("Btn_Left", [this] { onPrevNav(); }));
    rightButton = dynamic_cast<engine::ui::Button*>(bindButton("Btn_Right", [this] { onNextNav(); }));
    if (leftButton) {
        leftButton->setVisible(false);
    }
    if (rightButton) {
        rightButton->setVisible(true);
    }
    // Runs after the arrows are bound, so an examination lesson can hide them here.
    initNavButtons();
    bindButton("Btn_Set", [this] { onSetClicked(); });
    initSetMenu();
    // Found after binding; screenAdaptation shrinks it to zero width, so the menu starts closed
    // with menuOpen false.
    setMenuBg = widgetOf(rootNode, "Img_SetBg");
}

engine::ui::Widget* LogicTopicScene::bindButton(const char* name, const std::function<void()>& handler,
                                                bool withEffect) {
    // The handler is wrapped in the scene's LifeToken guard before being bound; a missing widget
    // is only logged.
    engine::ui::Widget* widget =
        UITools::addClickListener(rootNode, life.guard(handler), withEffect, kClickSound, name);
    if (!widget) {
        engine::log("error widget: %s %s", kLayout, name);
    }
    return widget;
}

void LogicTopicScene::initNavButtons() {
    GDataManager* data = GDataManager::getInstance();
    navButtons.clear();
    // The key is the course type followed by the subject in two digits, e.g. type 1, subject 5 →
    // "105".
    const std::string key = engine::StringUtils::format("%d%.2d", data->courseTypeCode, data->subjectCode);
    const engine::ValueMap entry = PlistManager::getInstance()->getValueMap("NavConfig.plist", key);
    const bool examination = isExaminationLecture(data->gradeCode, data->lessonNumber);
    for (int i = 1; i <= kNavCount; ++i) {
        const std::string name = engine::StringUtils::format("Btn_Nav%d", i);
        auto* button = dynamic_cast<engine::ui::Button*>(
            UITools::addClickListener(rootNode, life.guard([this, i] { selectNav(i); }), false, kClickSound, name));
        // Pushed even when null, so index i-1 always belongs to "Btn_Nav" i; selectNav checks each
        // entry for null.
        navButtons.push_back(button);
        if (!button) {
            engine::log("error widget: %s %s", kLayout, name.c_str());
            continue;
        }
        std::string pictures[3];
        if (!entry.empty() && navPictures(entry, i, pictures)) {
            button->loadTextures(pictures[0], pictures[1], pictures[2]);
            // The button's size is taken from a probe sprite of the first picture, multiplied by
            // the content scale factor.
            if (engine::Sprite* probe = engine::Sprite::create(pictures[0])) {
                button->setContentSize(probe->getContentSize() *
                                       engine::Director::getInstance()->getContentScaleFactor());
            }
        }
        // In an examination lesson no navigation button responds; only the examination page opened
        // on entry is shown.
        if (examination) {
            button->setEnabled(false);
        }
    }
    if (examination) {
        for (engine::ui::Button* arrow : {leftButton, rightButton}) {
            if (arrow) {
                arrow->setVisible(false);
            }
        }
    }
}

void LogicTopicScene::initSetMenu() {
    bindButton("SetBtn1", [] { exitApp(); });
    engine::ui::Widget* addition = bindButton("SetBtn2", [this] { onSetAddition(); });
    const GDataManager* data = GDataManager::getInstance();
    // The addition entry is dimmed and untouchable for a grade above 3 with a lesson number that
    // is a multiple of 6, e.g. grade 4, lesson 6.
    if (addition && data->gradeCode > 3 && data->lessonNumber % 6 == 0) {
        addition->setBright(false);
        addition->setTouchEnabled(false);
    }
    bindButton("SetBtn3", [this] { onSetRest(); });
    bindButton("SetBtn4", [this] { onSetMusic(); });
}

void LogicTopicScene::screenAdaptation() {
    if (!rootNode) {
        return;
    }
    const float offset = GDataManager::getInstance()->screenOffsetY;
    engine::Node* setButton = UITools::seekChildByName(rootNode, "Btn_Set");
    // Only these four nodes move down by screenOffsetY; the rest of the layout stays where it was
    // laid out.
    for (engine::Node* node : {static_cast<engine::Node*>(layerPanel), static_cast<engine::Node*>(gamePanel),
                               static_cast<engine::Node*>(setMenuBg), setButton}) {
        if (node) {
            node->setPositionY(node->getPositionY() - offset);
        }
    }
    if (setMenuBg) {
        setMenuBg->setScaleX(0);
    }
}

void LogicTopicScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    GDataManager* data = GDataManager::getInstance();
    // Set on every entry, so after a pushed sign-in or grouping scene pops, the global data points
    // at this scene again.
    data->logicTopicScene = this;
    // A popped sign-in or grouping scene brings the lesson back as it was.
    if (entered) {
        return;
    }
    entered = true;
    SFAnimation::getInstance()->preloadAnimations("TopicCommon", nullptr);
    AudioManager* audio = AudioManager::getInstance();
    if (audio->backgroundMusicId > engine::AudioEngine::INVALID_AUDIO_ID) {
        engine::AudioEngine::stop(audio->backgroundMusicId);
        audio->backgroundMusicId = engine::AudioEngine::INVALID_AUDIO_ID;
    }
    // Only the first entry gets here, so returning from a pushed scene keeps the current content.
    selectNav(isExaminationLecture(data->gradeCode, data->lessonNumber) ? NavExamination : NavOpeningVideo);
}

void LogicTopicScene::selectNav(int nav) {
    // The highlight is used only below grade 4; in higher grades the buttons keep their normal
    // look.
    const bool highlight = GDataManager::getInstance()->gradeCode < 4;
    const int count = static_cast<int>(navButtons.size());
    // A number outside 1..count, such as currentNav 0 before the first selection, changes no
    // button.
    if (highlight && currentNav >= 1 && currentNav <= count && navButtons[currentNav - 1]) {
        navButtons[currentNav - 1]->setHighlighted(false);
    }
    currentNav = nav;
    updateArrows();
    if (highlight && currentNav >= 1 && currentNav <= count && navButtons[currentNav - 1]) {
        navButtons[currentNav - 1]->setHighlighted(true);
    }
    openContent(nav);
}

void LogicTopicScene::updateArrows() {
    const GDataManager* data = GDataManager::getInstance();
    if (isExaminationLecture(data->gradeCode, data->lessonNumber)) {
        return;
    }
    if (leftButton) {
        leftButton->setVisible(currentNav > 1);
    }
    if (rightButton) {
        rightButton->setVisible(currentNav < static_cast<int>(navButtons.size()));
    }
}

void LogicTopicScene::openContent(int nav) {
    // The member is cleared before the old layer is detached and released, so it never points at a
    // released node.
    if (contentLayer) {
        engine::Node* old = contentLayer;
        contentLayer = nullptr;
        old->removeFromParentAndCleanup(true);
        old->release();
    }
    if (gamePanel) {
        gamePanel->setVisible(false);
    }
    TopicManage* topics = TopicManage::getInstance();
    engine::Node* layer = nullptr;
    switch (nav) {
    case NavOpeningVideo:
        // Each case sets TopicManage's contentKind before the layer is created; the game case sets
        // none.
        topics->contentKind = 5;
        layer = VideoLayer::create();
        break;
    case NavLectureVideo:
        topics->contentKind = 7;
        layer = VideoLayer::create();
        break;
    case NavSummaryVideo:
        topics->contentKind = 8;
        layer = VideoLayer::create();
        break;
    case NavTopics1:
    case NavTopics2:
    case NavTopics3:
        // The three topic entries map to kinds 1, 2 and 3.
        topics->contentKind = nav == NavTopics1 ? 1 : nav == NavTopics2 ? 2 : 3;
        layer = TopicLayer::create();
        break;
    case NavGame:
        if (gamePanel) {
            gamePanel->setVisible(true);
        }
        // GameLayer is made through made(), which runs init and autoreleases it.
        layer = made(new (std::nothrow) GameLayer());
        break;
    case NavExamination:
        topics->contentKind = 9;
        // The examination starts at its first item each time it opens.
        topics->examItemIndex = 0;
        layer = ExaminationLayer::create();
        break;
    default:
        break;
    }
    // On a failed creation or an unknown number, the old content is already gone: the area stays
    // empty and the game panel stays hidden, unless this was the game entry.
    if (!layer) {
        return;
    }
    contentLayer = layer;
    // The retain keeps the layer alive apart from its parent; it is released by the next
    // openContent or by the destructor.
    contentLayer->retain();
    // The game goes into the game panel, which is shown only for it; all other content goes into
    // the layer panel.
    engine::Node* parent = nav == NavGame ? static_cast<engine::Node*>(gamePanel) : layerPanel;
    if (parent) {
        parent->addChild(contentLayer);
    }
}

void LogicTopicScene::onPrevNav() {
    // On the first entry, the previous arrow does nothing; onNextNav likewise stops at the last
    // button.
    if (currentNav - 1 >= 1) {
        selectNav(currentNav - 1);
    }
}

void LogicTopicScene::onNextNav() {
    if (currentNav + 1 <= static_cast<int>(navButtons.size())) {
        selectNav(currentNav + 1);
    }
}

void LogicTopicScene::setMenuScale(bool open) {
    if (setMenuBg) {
        // Only X is scaled, so the menu unrolls sideways while Y stays 1.
        setMenuBg->runAction(engine::ScaleTo::create(kMenuTime, open ? 1.f : 0.f, 1.f));
    }
}

void LogicTopicScene::onSetClicked() {
    // A plain toggle: a tap while the menu is opening starts closing it.
    setMenuScale(!menuOpen);
    menuOpen = !menuOpen;
}

void LogicTopicScene::closeMenu() {
    setMenuScale(false);
    menuOpen = false;
}

void LogicTopicScene::addTool(engine::Node* tool, int zOrder, const char* name) {
    if (!tool) {
        engine::log("no tool layer: %s", name);
        return;
    }
    addChild(tool, zOrder);
}

void LogicTopicScene::onSetAddition() {
    // A null from made() reaches addTool, which only logs it.
    addTool(made(new (std::nothrow) AdditionList()), kPopupZOrder, "AdditionList");
    closeMenu();
}

void LogicTopicScene::onSetRest() {
    PopupLayer* popup = PopupLayer::create();
    addTool(popup, kPopupZOrder, "PopupLayer");
    if (popup) {
        // showRest is called only after the popup has been added to the scene.
        popup->showRest(nullptr);
    }
    closeMenu();
}

void LogicTopicScene::onSetMusic() {
    addTool(MusicLayer::create(), kPopupZOrder, "MusicLayer");
    closeMenu();
}

void LogicTopicScene::onDrawBoardClicked() {
    addTool(DrawBoardLayer::create(), kToolZOrder, "DrawBoardLayer");
}

void LogicTopicScene::onScoreClicked() {
    // The score layer is added at z-order 0, beneath the tool and popup layers.
    addTool(made(new (std::nothrow) ScoreLayer()), 0, "ScoreLayer");
}

void LogicTopicScene::onSignClicked() {
    SignScene* sign = SignScene::create();
    if (!sign) {
        return;
    }
    // The sign-in scene is pushed, so popping it returns to this scene with its content unchanged.
    GDataManager::getInstance()->enteredFrom = 3;
    engine::Director::getInstance()->pushScene(sign);
}

void LogicTopicScene::onReturn() {
    GDataManager* data = GDataManager::getInstance();
    const int playMode = data->getSubject(data->courseTypeCode, data->subjectCode).playMode;
    // A play mode outside 1..4 is logged and the scene stays.
    if (playMode < 1 || playMode > 4) {
        engine::log("error subject playmodel : %d", playMode);
        return;
    }
    // The grouping scene reached from here is never a pushed one.
    data->enteredFrom = 0;
    // Play modes 3 and 4 return to TouLectureScene; modes 1 and 2 return to GroupScene.
    if (playMode >= 3) {
        if (TouLectureScene* list = TouLectureScene::create()) {
            engine::Director::getInstance()->replaceScene(list);
        }
        return;
    }
    if (GroupScene* group = GroupScene::create()) {
        engine::Director::getInstance()->replaceScene(group);
    }
}
