/*
 * One layer that serves many layout codes read from TopicManage. Drags end in onTouchEnded, which
 * finds the PanelImg target under the touch and lets dropOnTarget accept or return the piece. Taps
 * on pictures go to onOperClick, and showAnswer checks the codes that record placements in
 * slotItems or targetItems. Some drops and taps go through demoStep, which builds an animation
 * name from global lesson data and this layer's step state and plays it at AniImg1. busy stays
 * true until that animation ends, and while it does new touches are refused. initData clears all
 * of this state, and initRes depends on it.
 */
#include "topics/DemoTopic.h"

#include <algorithm>

#include "base/Director.h"
#include "base/StringUtils.h"
#include "base/Touch.h"
#include "common/AudioManager.h"
#include "common/DragTools.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/SFAnimation.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "scene/Sprite.h"
#include "ui/Text.h"
#include "ui/Widget.h"

// For code 100113 a piece numbered m shows TopicNumberTable[m], so m must be 0..20.
const std::array<const char*, 21> TopicNumberTable = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                                      "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
// For code 100115 a piece numbered m shows TopicNumberTable3[m-1], so m=1 shows "3".
const std::array<const char*, 9> TopicNumberTable3 = {"3", "4", "5", "6", "7", "8", "9", "10", "11"};

namespace {

// How far above its target a right piece sits for code 100111.
constexpr float kRaisedDrop = 30.f;

TopicManage* topicData() {
    return TopicManage::getInstance();
}

// Only widgets have a touch switch; any other node is left as it is.
void setTouch(engine::Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
        widget->setTouchEnabled(enabled);
    }
}

void removeFrom(std::vector<engine::Node*>& list, engine::Node* node) {
    // Removes every occurrence of node, not just the first.
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

} // namespace

DemoTopic::~DemoTopic() {
    // Clears the audio singleton's shared voice callback, so one left there does not outlive this
    // layer.
    AudioManager::getInstance()->voiceCallback = nullptr;
}

void DemoTopic::initData() {
    DragTopicLayer::initData();
    busy = false;
    placedItems.clear();
    lastFrameSprite = nullptr;
    // pairIndex stays 0 until two pieces have been picked, and lastTarget 0 means no target has
    // been used yet.
    pickedItem = lastTarget = stepSnapshot = pairIndex = clickedItem = 0;
    // 0 marks an empty slot or target in both arrays.
    slotItems.fill(0);
    targetItems.fill(0);
}

void DemoTopic::initRes() {
    if (!loadPage()) {
        return;
    }
    topicData()->loadTopicImages(rootNode, true);
    arrangeWidgets();
    initOperClick();
    collectPictures();
    const int code = topicData()->getLayoutModel();
    // Hides the numbered nodes from first to last inclusive that exist, so ("AniImg", 2, 6) hides
    // AniImg2 through AniImg6.
    auto hide = [this](const char* prefix, int first, int last) {
        for (int k = first; k <= last; ++k) {
            if (engine::Node* node = numbered(prefix, k)) {
                node->setVisible(false);
            }
        }
    };
    if (code == 100107) {
        hide("AniImg", 2, 6);
    } else if (code == 100108) {
        hide("OperImg", 3, 6);
    } else if (code == 100114) {
        hide("AniImg", 1, 1);
    }
}

void DemoTopic::arrangeWidgets() {
    TopicManage* data = topicData();
    const int code = data->getLayoutModel();
    if (among(code, {100101, 100111, 100122, 100110})) {
        data->initContentPanel(rootNode, "OperImg", 1, 0, 0, 0);
    }
    if (code == 100110 || code == 100116) {
        data->initContentPanel(rootNode, "PanelImg", 1, 0, 0, 0);
    }
}

void DemoTopic::initOperClick() {
    const int code = topicData()->getLayoutModel();
    if (!among(code, {100102, 100105, 100109, 100107, 100108})) {
        return;
    }
    const auto pictures = topicData()->getWidget(rootNode, "OperImg", 1);
    for (size_t k = 0; k < pictures.size(); ++k) {
        bindClick(pictures[k], [this](engine::ui::Widget* sender) { onOperClick(sender); });
        // Code 100107 leaves only the first picture tappable, and 100108 only the first two.
        // onChainAnimationEnd and onOperClick enable the others later.
        if ((code == 100107 && k >= 1) || (code == 100108 && k >= 2)) {
            pictures[k]->setTouchEnabled(false);
        }
    }
}

bool DemoTopic::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Both the base layer must accept the touch and no demo animation may be running.
    return DragTopicLayer::onTouchBegan(touch, event) && !busy;
}

void DemoTopic::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!dragged) {
        return;
    }
    const engine::Vec2 location = touch->getLocation();
    engine::Node* target = DragTools::firstHit(panelImgs, location);
    if (!target) {
        returnDragged();
        return;
    }
    // i is the target's position in panelImgs, n the target's answer number from its tag, and m
    // the piece's number from its tag.
    const int i = static_cast<int>(std::find(panelImgs.begin(), panelImgs.end(), target) - panelImgs.begin());
    const int n = target->getTag() - TopicManage::kTargetTagBase;
    const int m = dragged->getTag() - TopicManage::kPieceTagBase;
    // A refused drop sends the piece back where it came from.
    if (!dropOnTarget(target, n, i, m, location)) {
        returnDragged();
    }
}

bool DemoTopic::dropOnTarget(engine::Node* target, int n, int i, int m, const engine::Vec2& location) {
    TopicManage* data = topicData();
    const int code = data->getLayoutModel();
    const engine::ValueVector answers = data->getFirstAnswers();
    auto snap = [this, target] { dragged->setPosition(target->getPosition()); };
    // Puts the target above the piece in z-order, snaps the piece onto it, lifts it by kRaisedDrop
    // if asked, marks it right and reports success.
    auto markRight = [this, target, snap](bool raised) {
        dragged->setLocalZOrder(1);
        target->setLocalZOrder(2);
        snap();
        if (raised) {
            dragged->setPositionY(target->getPositionY() + kRaisedDrop);
        }
        fillRight(target, dragged);
        report(true, nullptr);
    };
    switch (code) {
    case 100105:
        // Piece m must be dropped where answer m-1 names the target. For example, with answers [3,
        // 1], piece 2 fits only the target numbered 1.
        if (m < 1 || entryAt(answers, m - 1) != n) {
            return false;
        }
        markRight(false);
        return true;
    case 100110:
    case 100111:
        // Here the direction is the other way round: target n's answer must name the piece.
        if (n < 1 || entryAt(answers, n - 1) != m) {
            return false;
        }
        markRight(code == 100111);
        return true;
    case 100104:
    case 100112:
    case 100117:
    case 100119:
    case 100120:
    case 100121:
    case 100122:
    case 100123:
    case 100124:
        // These codes accept a drop anywhere and leave the piece where it was released, with no
        // check or step.
        DragTools::placeAt(dragged, location);
        return true;
    case 100118:
        if (auto* picture = dynamic_cast<engine::ui::Widget*>(dragged)) {
            // A copy stays at the drop point; returning false sends the original back so it can be
            // dragged again.
            engine::ui::Widget* copy = picture->clone();
            copy->setVisible(true);
            addChild(copy);
            DragTools::placeAt(copy, location);
        }
        return false;
    case 100106:
        // Slots are indexed by target number from 1, so slot 0 is never used. A slot that already
        // holds a piece refuses another; showAnswer compares answers[i] with slotItems[i+1].
        if (n < 1 || n >= static_cast<int>(slotItems.size()) || slotItems[n] > 0) {
            return false;
        }
        snap();
        slotItems[n] = m;
        return true;
    case 100113:
    case 100114:
    case 100115:
    case 100116:
        // Targets are indexed by their position i. A target is refused if it is already filled or
        // if its number has no positive answer.
        if (n < 1 || entryAt(answers, n - 1) <= 0 || i >= static_cast<int>(targetItems.size()) || targetItems[i] != 0) {
            return false;
        }
        // Keeps m inside the number table that writeNumber indexes: 0..20 for 100113, 1..9 for
        // 100115.
        if ((code == 100113 && (m < 0 || m >= static_cast<int>(TopicNumberTable.size()))) ||
            (code == 100115 && (m < 1 || m > static_cast<int>(TopicNumberTable3.size())))) {
            return false;
        }
        targetItems[i] = m;
        snap();
        // A placed piece leaves operImgs, so it is no longer counted among the pictures.
        removeFrom(operImgs, dragged);
        if (code == 100113 || code == 100115) {
            dragged->setVisible(false);
            writeNumber(target, m);
        } else if (code == 100114) {
            placedItems.push_back(dragged);
        }
        return true;
    default:
        // Dropping twice in a row on the same target is refused. The target taken here goes into
        // the next animation name.
        if (n == lastTarget) {
            return false;
        }
        lastTarget = n;
        DragTools::placeAt(dragged, location);
        demoStep(m);
        return true;
    }
}

void DemoTopic::writeNumber(engine::Node* target, int m) {
    auto* text = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(target, "Content"));
    if (!text) {
        return;
    }
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    const engine::Size size = target->getContentSize();
    // The text area is sized to the target's size times the content scale factor, then centred in
    // the target.
    text->setTextAreaSize(engine::Size(size.width * factor, size.height * factor));
    text->setPosition(size.width * 0.5f, size.height * 0.5f);
    text->setString(topicData()->getLayoutModel() == 100113 ? TopicNumberTable[m] : TopicNumberTable3[m - 1]);
}

void DemoTopic::demoStep(int m) {
    TopicManage* data = topicData();
    // The step is counted before the snapshot, so the animation name carries the count after this
    // step.
    ++data->stepCount;
    if (pickedItem > 0) {
        // The pair is known only once a second piece is picked. Picking 1 and then 3 gives 13,
        // which maps to 2, and 3 then 1 gives the same.
        pairIndex = getPairIndex(pickedItem, m);
    }
    pickedItem = m;
    stepSnapshot = data->stepCount;
    playDemoAnimation();
}

int DemoTopic::getPairIndex(int a, int b) {
    switch (a * 10 + b) {
    case 12:
    case 21:
        return 1;
    case 13:
    case 31:
        return 2;
    case 23:
    case 32:
        return 3;
    default:
        return 0;
    }
}

std::string DemoTopic::demoAnimationName() const {
    const GDataManager* global = GDataManager::getInstance();
    const TopicManage* data = topicData();
    // Grade, phase, lesson as at least two digits (5 becomes "05"), content kind and topic number
    // from 1, then a dash and the four step values.
    const std::string id = engine::StringUtils::format("%d%d%.2d%d%d-%d%d%d%d", global->gradeCode, global->phaseCode,
                                                       global->lessonNumber, data->contentKind, data->currentTopic + 1,
                                                       pickedItem, lastTarget, stepSnapshot, pairIndex);
    return FileManager::getInstance()->getTopicAniPath() + id;
}

void DemoTopic::playDemoAnimation() {
    // Ignored while another demo animation is running.
    if (busy) {
        return;
    }
    const std::string name = demoAnimationName();
    // The previous animation's end frame is removed before a new one is set up.
    if (lastFrameSprite) {
        lastFrameSprite->removeFromParentAndCleanup(true);
        lastFrameSprite = nullptr;
    }
    if (dragged) {
        dragged->setVisible(false);
    }
    engine::Node* stage = numbered("AniImg", 1);
    if (!stage) {
        return;
    }
    busy = true;
    // The stage is hidden while the animation plays at its position, and busy blocks touches until
    // onDemoAnimationEnd.
    stage->setVisible(false);
    playAt(stage, name, true, [this] { onDemoAnimationEnd(); });
    const std::string frames =
        engine::valueOrNull(SFAnimation::getInstance()->getAnimationInfo(name), "Frames").asString();
    // The end-frame file is built from the animation folder, the file name FileManager gives for
    // it, and the Frames value. No Frames value means no end frame.
    const std::string file = name + "/" + FileManager::getFileName(name) + frames + ".png";
    engine::Sprite* last = frames.empty() ? nullptr : engine::Sprite::create(file);
    // A missing last frame leaves the place empty.
    if (last && stage->getParent()) {
        last->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        last->setScale(engine::Director::getInstance()->getContentScaleFactor());
        last->setPosition(stage->getPosition());
        // Kept hidden until the animation ends, when it is shown so the last pose stays on screen.
        last->setVisible(false);
        stage->getParent()->addChild(last);
        lastFrameSprite = last;
    }
}

void DemoTopic::onDemoAnimationEnd() {
    busy = false;
    if (lastFrameSprite) {
        lastFrameSprite->setVisible(true);
    }
}

void DemoTopic::onChainAnimationEnd() {
    // clickedItem is the 1-based number of the tapped picture, so used as a 0-based index it
    // enables the next one: tapping picture 1 enables operImgs[1], the second.
    if (clickedItem >= 0 && clickedItem < static_cast<int>(operImgs.size())) {
        setTouch(operImgs[clickedItem], true);
    }
}

void DemoTopic::onOperClick(engine::ui::Widget* sender) {
    TopicManage* data = topicData();
    if (data->isStepDone()) {
        return;
    }
    const int code = data->getLayoutModel();
    const int m = sender->getTag() - TopicManage::kPieceTagBase;
    // Returns false if the answer is missing or already shown, so each answer counts one step at
    // most.
    auto reveal = [this, data](int number, engine::Node* at) {
        engine::Node* answer = numbered("AnswerImg", number);
        if (!answer || answer->isVisible()) {
            return false;
        }
        if (at) {
            answer->setPosition(at->getPosition());
        }
        answer->setVisible(true);
        ++data->stepCount;
        return true;
    };
    auto showPicture = [this](int index, bool touch) {
        if (index < 0 || index >= static_cast<int>(operImgs.size())) {
            return false;
        }
        operImgs[index]->setVisible(true);
        if (touch) {
            setTouch(operImgs[index], true);
        }
        return true;
    };
    switch (code) {
    case 100105: {
        const bool right = data->isInFirstAnswers(sender);
        // Answers are revealed in the order of right taps, because the next one is chosen by the
        // current step count.
        engine::Node* answer = numbered("AnswerImg", data->stepCount + 1);
        // A right picture counts once: tapped again it reveals no further answer.
        if (right && answer && !answer->isVisible() && fillRight(sender, sender)) {
            answer->setPosition(sender->getPosition());
            answer->setVisible(true);
        }
        report(right, nullptr);
        break;
    }
    case 100102:
        if (!data->isInFirstAnswers(sender)) {
            report(false, nullptr);
        } else if (!busy) {
            sender->setVisible(false);
            demoStep(m);
        }
        break;
    case 100107:
        if (m < 1 || m > static_cast<int>(operImgs.size())) {
            break;
        }
        clickedItem = m;
        // The tapped picture stays untappable until its animation ends and enables the next one.
        setTouch(operImgs[m - 1], false);
        SFAnimation::getInstance()->playAnimationAtNode(numbered("AniImg", m), data->getAnimations(m - 1), false,
                                                        life.guard([this] { onChainAnimationEnd(); }), true, 0, 0);
        // For this code the step counts at the tap, not when the animation ends.
        ++data->stepCount;
        break;
    case 100108:
        if (m == 1 || m == 2) {
            reveal(m, nullptr);
        } else if ((m == 3 || m == 4) && m - 1 < static_cast<int>(operImgs.size()) && !operImgs[m - 1]->isVisible()) {
            showPicture(m - 1, true);
            showPicture(m + 1, false);
            ++data->stepCount;
        }
        break;
    case 100109:
        if (engine::Node* answer = numbered("AnswerImg", m); answer && !answer->isVisible()) {
            answer->setVisible(true);
            sender->setVisible(false);
            ++data->stepCount;
            // The last step also hides BgImg1.
            if (data->isStepDone()) {
                if (engine::Node* background = numbered("BgImg", 1)) {
                    background->setVisible(false);
                }
            }
        }
        break;
    default:
        break;
    }
}

void DemoTopic::showAnswer() {
    TopicManage* data = topicData();
    const int code = data->getLayoutModel();
    // Only the codes that record placements are checked here.
    if (!among(code, {100106, 100113, 100114, 100115, 100116})) {
        return;
    }
    const engine::ValueVector answers = data->getFirstAnswers();
    bool right = true;
    // Stops at the first mismatch. For 100106 with answers [2, 1], the answer is right only if
    // slot 1 holds 2 and slot 2 holds 1; an empty answer list counts as right.
    for (size_t i = 0; right && i < answers.size(); ++i) {
        if (code == 100106) {
            right = i + 1 < slotItems.size() && answers[i].asInt() == slotItems[i + 1];
        } else {
            right = i < targetItems.size() && answers[i].asInt() == targetItems[i];
        }
    }
    // A right answer recolours every target's number text, with the colour chosen by the code.
    if (right && (code == 100113 || code == 100115)) {
        const engine::Color4B colour =
            code == 100113 ? engine::Color4B(104, 179, 225, 255) : engine::Color4B(255, 173, 55, 255);
        for (engine::Node* target : panelImgs) {
            if (auto* text = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(target, "Content"))) {
                text->setTextColor(colour);
            }
        }
    } else if (right && code == 100114) {
        // For 100114 a right answer hides the content and the placed pieces, then plays the first
        // animation at AniImg1.
        if (engine::Node* content = numbered("ContImg", 1)) {
            content->setVisible(false);
        }
        for (engine::Node* placed : placedItems) {
            placed->setVisible(false);
        }
        SFAnimation::getInstance()->playAnimationAtNode(numbered("AniImg", 1), data->getAnimations(0), false, nullptr,
                                                        false, 0, 0);
    }
    // The result is reported whether it is right or wrong.
    report(right, nullptr);
}
