/*
 * Hosts the current topic of a lesson: init loads the topics into the shared TopicManage and
 * builds the sub-navigation, and selectTopic and loadTopic replace the page made by TopicTypeTable
 * for the layout code. The page reports through showResult, which plays a result animation over
 * "Img_IP" or the common feedback and then runs the page's continuation. typeAlive is a fresh
 * token for each page, and guardType ties callbacks to it so that feedback for a replaced page is
 * dropped. Stepping before the first topic or past the last hands over to the lesson player
 * through Routes.
 */
#include "topics/TopicLayer.h"

#include "base/Log.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/GDataManager.h"
#include "common/NavLayerTag.h"
#include "common/Routes.h"
#include "common/SFAnimation.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "lesson/PopupLayer.h"
#include "scene/Sprite.h"
#include "topics/DownPage.h"
#include "topics/TopicTypeLayer.h"
#include "topics/TopicTypeTable.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using engine::Node;

namespace {

const char* const kClickSound = "BtnClick.mp3";
const char* const kTitleColour = "ffffdc";
const char* const kChosenTitleColour = "faff6e";

TopicManage* topicData() {
    return TopicManage::getInstance();
}

// Colours only buttons that have a "Text_Title" child; the colour strings are hex codes that
// hexToColor3B turns into colours.
void colourTitle(Node* button, const char* colour) {
    if (Node* title = UITools::seekChildByName(button, "Text_Title")) {
        title->setColor(CommonTools::getInstance()->hexToColor3B(colour));
    }
}

} // namespace

TopicLayer::~TopicLayer() {
    // A feedback still running must not reach the type layer that goes with this page.
    typeAlive.reset();
    // Cleared because the handler belongs to the page that goes with this layer.
    topicData()->contentVoiceHandler = nullptr;
}

// With no sub-navigation buttons there is a single topic: the lesson player's arrows stay shown
// and the topic loads at once. Otherwise the saved current topic is selected and the arrows are
// hidden.
bool TopicLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    TopicManage* data = topicData();
    data->loadTopics();
    data->createSubNav(UITools::seekChildByName(rootNode, "Panel_TopicBtn"), topicButtons,
                       life.guard([this](int index) { selectTopic(index); }));
    if (topicButtons.empty()) {
        showLessonArrows(true);
        loadTopic();
    } else {
        selectTopic(data->currentTopic);
        showLessonArrows(false);
    }
    return true;
}

void TopicLayer::initData() {
    // currentTopic and voiceBusy live in the shared TopicManage, so they carry over between layers
    // until they are reset here.
    topicData()->currentTopic = 0;
    topicData()->voiceBusy = false;
    typeLayer = nullptr;
    resultImage = nullptr;
    resultShowing = false;
    resultCallback = nullptr;
    topicButtons.clear();
}

void TopicLayer::initRes() {
    rootNode = UITools::createCsbNode("TopicLayer.csb");
    if (!rootNode) {
        return;
    }
    addChild(rootNode);
    // Wraps a member handler as a click listener with the click sound and returns the widget,
    // which is kept for the buttons the page needs later.
    auto bind = [this](const char* name, void (TopicLayer::*handler)()) {
        return UITools::addClickListener(rootNode, life.guard([this, handler] { (this->*handler)(); }), false,
                                         kClickSound, name);
    };
    bind("Btn_TopicVoice", &TopicLayer::playTopicVoice);
    prevButton = bind("Btn_Func0", &TopicLayer::onPrevTopic);
    nextButton = bind("Btn_Func1", &TopicLayer::onNextTopic);
    bind("Btn_Func2", &TopicLayer::onResetTopic);
    bind("Btn_Func3", &TopicLayer::showAnswer);
    reloadButton = bind("Btn_Func4", &TopicLayer::onReloadTopic);
    downPageButton = bind("Btn_Func5", &TopicLayer::onDownPage);
}

void TopicLayer::removeTypeLayer() {
    TopicManage* data = topicData();
    // The handler and a pending feedback continuation belong to the layer that goes.
    data->contentVoiceHandler = nullptr;
    resultCallback = nullptr;
    typeAlive.reset();
    if (typeLayer) {
        // The field is cleared before the node is removed, so it never holds a removed layer.
        Node* old = typeLayer;
        typeLayer = nullptr;
        old->removeFromParentAndCleanup(true);
    }
}

void TopicLayer::setTypeLayer(Node* layer) {
    if (!layer) {
        return;
    }
    typeLayer = layer;
    addChild(layer);
}

// A null callback stays null. Otherwise the copy runs only while the typeAlive token of its time
// is alive, so after removeTypeLayer or loadTopic it does nothing.
TopicLayer::Callback TopicLayer::guardType(const Callback& callback) const {
    if (!callback) {
        return nullptr;
    }
    return [alive = std::weak_ptr<char>(typeAlive), callback] {
        if (!alive.expired()) {
            callback();
        }
    };
}

void TopicLayer::loadTopic() {
    removeTypeLayer();
    TopicManage* data = topicData();
    // Restarts the step count, then builds the stem, result picture, function buttons and voice
    // button before the page for the layout code.
    data->stepCount = 0;
    if (auto* stem = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "Text_Content"))) {
        stem->setString(data->getStem());
    }
    initResultImgs();
    data->showFuncBtns(rootNode);
    initContVoiceBtn();
    // Made before the layer's init, so callbacks its init hands out already know their layer.
    typeAlive = std::make_shared<char>(0);
    setTypeLayer(TopicTypeTable::createType(data->getLayoutModel()));
    // A page with result pictures of its own shows the "ResultImgs" list itself; the host does not repeat it.
    auto* page = dynamic_cast<TopicTypeLayer*>(typeLayer);
    if (resultImage && page && page->getRootNode() && UITools::seekChildByName(page->getRootNode(), "ResultImg1")) {
        resultImage->setVisible(false);
    }
}

void TopicLayer::selectTopic(int index) {
    TopicManage* data = topicData();
    data->currentTopic = index;
    for (engine::ui::Button* button : topicButtons) {
        button->setHighlighted(false);
        colourTitle(button, kTitleColour);
    }
    // An index outside the buttons only clears all highlights.
    if (index >= 0 && index < static_cast<int>(topicButtons.size())) {
        topicButtons[index]->setHighlighted(true);
        colourTitle(topicButtons[index], kChosenTitleColour);
    }
    // The topic is loaded even for an index outside the topics, and then the lesson is left: -1
    // means back, and the topic count means forward.
    loadTopic();
    if (index >= 0 && index < data->getTopicCount()) {
        return;
    }
    // The lesson player may remove this page: nothing of it is touched afterwards.
    leaveTopics(index >= 0);
}

void TopicLayer::leaveTopics(bool forward) {
    // contentKind picks where the lesson goes. Going forward with kind 1 shows a rest popup first
    // when the lesson player exists, and the game follows when it closes; kinds other than 1 to 3
    // stay on this page.
    switch (topicData()->contentKind) {
    case 1:
        if (!forward) {
            moveLesson(NavLectureVideo);
        } else if (Node* scene = Routes::lessonPlayer()) {
            if (PopupLayer* rest = PopupLayer::create()) {
                scene->addChild(rest);
                rest->showRest([] { moveLesson(NavGame); });
            }
        } else {
            moveLesson(NavGame);
        }
        break;
    case 2:
        moveLesson(forward ? NavTopics3 : NavGame);
        break;
    case 3:
        moveLesson(forward ? NavSummaryVideo : NavTopics2);
        break;
    default:
        break;
    }
}

void TopicLayer::moveLesson(int nav) {
    if (Routes::lessonPlayer()) {
        Routes::toLessonNav(nav);
    } else {
        engine::log("error topic leave: no lesson player for %d", nav);
    }
}

void TopicLayer::showLessonArrows(bool visible) {
    Node* lesson = Routes::lessonPlayer();
    for (const char* name : {"Btn_Left", "Btn_Right"}) {
        if (Node* arrow = UITools::seekChildByName(lesson, name)) {
            arrow->setVisible(visible);
        }
    }
}

void TopicLayer::onPrevTopic() {
    selectTopic(topicData()->currentTopic - 1);
}

void TopicLayer::onNextTopic() {
    selectTopic(topicData()->currentTopic + 1);
}

void TopicLayer::onResetTopic() {
    // Ignored while a result animation plays.
    if (!resultShowing) {
        loadTopic();
    }
}

void TopicLayer::showAnswer() {
    TopicTypeTable::showAnswer(topicData()->getLayoutModel(), this, typeLayer);
}

void TopicLayer::onReloadTopic() {
    loadTopic();
}

void TopicLayer::onDownPage() {
    openDownPage();
}

// Shows the stem above a DownPage in place of the topic page. Returns false when the page cannot
// be made, and then no page is shown.
bool TopicLayer::openDownPage() {
    removeTypeLayer();
    if (auto* stem = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "Text_Content"))) {
        stem->setString(topicData()->getStem());
    }
    DownPage* page = DownPage::create();
    setTypeLayer(page);
    return page != nullptr;
}

void TopicLayer::playTopicVoice() {
    AudioManager::getInstance()->playVoice(topicData()->getDubbing(), nullptr, false);
}

// Does nothing after the step is done, and a handler set by the page takes over the button.
// Otherwise the content dubbing plays, and its progress sets voiceBusy, which code 101601 needs
// before it counts taps.
void TopicLayer::playContentVoice() {
    TopicManage* data = topicData();
    if (data->isStepDone()) {
        return;
    }
    if (data->contentVoiceHandler) {
        data->contentVoiceHandler();
        return;
    }
    AudioManager::getInstance()->playVoice(data->getContentDubbing(-1),
                                           life.guard([this](float) { onContentVoiceProgress(); }), false);
}

void TopicLayer::onContentVoiceProgress() {
    topicData()->voiceBusy = true;
}

void TopicLayer::initResultImgs() {
    resultImage = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(rootNode, "Img_IP"));
    if (!resultImage) {
        return;
    }
    resultImage->setVisible(false);
    // The picture is shown only when "ResultImgs" has entries; the first one is loaded and the
    // image is fitted to it.
    const engine::ValueVector images = topicData()->getImages("ResultImgs");
    if (images.empty()) {
        return;
    }
    const std::string file = images.front().asString();
    resultImage->setVisible(true);
    resultImage->loadTexture(file);
    TopicManage::fitToPicture(resultImage, file);
}

void TopicLayer::initContVoiceBtn() {
    engine::ui::Widget* button = UITools::addClickListener(rootNode, life.guard([this] { playContentVoice(); }), false,
                                                           kClickSound, "Btn_ContVoice");
    if (button) {
        // Shown only when the topic has content dubbing.
        button->setVisible(!topicData()->getContentDubbing(-1).empty());
    }
}

void TopicLayer::showResult(bool right, const Callback& callback) {
    // One result at a time: calls that arrive while an animation plays are ignored.
    if (resultShowing) {
        return;
    }
    const Callback done = guardType(callback);
    const std::string name = topicData()->getResultAnimation(right);
    // The configured animation plays only over a visible result picture; otherwise the common
    // result animation runs with the guarded callback.
    const bool atImage = resultImage && resultImage->isVisible();
    if (!name.empty() && atImage) {
        resultImage->setVisible(false);
        resultCallback = done;
        resultShowing = true;
        // Each play takes a new serial, and its end counts only while that serial is still the
        // latest. If serial 4 fails, the counter moves to 5 and a late end of 4 is dropped.
        const unsigned serial = ++resultSerial;
        engine::Sprite* played =
            SFAnimation::getInstance()->playAnimationAtNode(resultImage, name, true, life.guard([this, serial] {
                if (serial == resultSerial) {
                    onResultEnd();
                }
            }),
                                                            true, 0, 0);
        if (played) {
            AudioManager::getInstance()->playVoice(right ? "RightCommon.mp3" : "WrongCommon.mp3", nullptr, false);
            return;
        }
        // The configured animation cannot play: its late end is ignored and the common feedback stands in.
        ++resultSerial;
        resultImage->setVisible(true);
        resultShowing = false;
        resultCallback = nullptr;
    }
    SFAnimation::getInstance()->playResultAnimation(right, done);
}

void TopicLayer::onResultEnd() {
    if (resultImage) {
        resultImage->setVisible(true);
    }
    resultShowing = false;
    if (resultCallback) {
        // The callback is moved out before it runs, so a callback that starts a new result keeps
        // the continuation that result stores.
        Callback callback = std::move(resultCallback);
        resultCallback = nullptr;
        callback();
    }
}
