/*
 * Runs a pinyin page whose behaviour is picked by the TopicManage layout code, read fresh on each
 * check. Depending on the code, the page can toggle highlight marks on cards, reveal answer images
 * on right taps, play animations from AniImg pictures, or take drags into group boxes or letter
 * slots. initData resets the per-page record and initRes loads the page, binds clicks for the code
 * and turns on touch listening for the drag codes. Drops pass from onTouchEnded to onDropToSlot,
 * which writes groupContents or slotContents. showAnswer compares that record, or the visible
 * highlight marks, with the answers before calling report. Reveals and animation ends add to the
 * shared TopicManage stepCount.
 */
#include "topics/PinYinTopic.h"

#include <algorithm>

#include "base/Director.h"
#include "base/Touch.h"
#include "common/AudioManager.h"
#include "common/DragTools.h"
#include "common/FileManager.h"
#include "common/SFAnimation.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "scene/Sprite.h"
#include "ui/Widget.h"

namespace {

TopicManage* topicData() {
    return TopicManage::getInstance();
}

// Reads the layout model from the singleton on every call, so it always follows the topic that is
// loaded now.
int code() {
    return topicData()->getLayoutModel();
}

// Group codes sort cards into boxes by dragging; onDropToSlot and showAnswer both branch on this
// test.
bool inGroups() {
    return code() == 319501 || code() == 319502;
}

// The range is inclusive, so the four codes 319503 to 319506 are slot codes.
bool inSlots() {
    return code() >= 319503 && code() <= 319506;
}

// Order matters: numbers {2, 5} match answers [2, 5] but not [5, 2], and a size mismatch fails
// before any value is read.
bool numbersEqual(const std::vector<int>& numbers, const engine::ValueVector& answers) {
    if (numbers.size() != answers.size()) {
        return false;
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != answers[i].asInt()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PinYinTopic::init() {
    return BaseLayer::init();
}

void PinYinTopic::initData() {
    DragTopicLayer::initData();
    for (auto& group : groupContents) {
        group.clear();
    }
    // A reloaded page must start with no marks, no filled slots and no animation lock, or an old
    // lock would swallow every AniImg tap.
    markedNumbers.clear();
    slotContents.clear();
    playing = false;
}

void PinYinTopic::initRes() {
    // When the page fails to load, nothing is laid out or bound.
    if (!loadPage()) {
        return;
    }
    topicData()->loadTopicImages(rootNode, true);
    // Must run before bindOperImgs, because collectPictures fills the operImgs that bindOperImgs
    // walks.
    layoutWidgets();
    if (code() == 319001 || code() == 319002 || code() == 319101 || (code() >= 319201 && code() <= 319222)) {
        bindOperImgs();
    }
    if (code() == 319102) {
        // Walks AniImg1, AniImg2 and so on until numbered finds none. Hidden pictures get no
        // handler, and the handler passes a zero-based index so that AniImg1 uses animation and
        // dubbing 0.
        for (int i = 1; engine::ui::Widget* picture = numbered("AniImg", i); ++i) {
            if (picture->isVisible()) {
                bindClick(picture, [this, i](engine::ui::Widget* sender) { onAniImgClick(sender, i - 1); });
            }
        }
    }
    // Only the drag codes listen for touches; the other codes work by clicks alone.
    if (inGroups() || inSlots()) {
        DragTools::listenToTouches(this);
    }
}

void PinYinTopic::layoutWidgets() {
    TopicManage* data = topicData();
    collectPictures();
    if (code() == 319101) {
        data->initContentPanel(rootNode, "OperImg", 1, 0, 0, 0);
    } else if (code() == 319102) {
        engine::Node* background = UITools::seekChildByName(rootNode, "BgImg1");
        // Passes 2 instead of 1 only when a BgImg1 exists and is visible.
        data->initContentPanel(rootNode, "AniImg", background && background->isVisible() ? 2 : 1, 0, 0, 0);
    } else if (inSlots()) {
        // One entry per PanelImg, where -1 marks an empty slot; onDropToSlot fills only entries
        // that are still -1.
        slotContents.assign(panelImgs.size(), -1);
        data->initContentPanel(rootNode, "OperImg", 1, 0, 0, 0);
    }
}

void PinYinTopic::bindOperImgs() {
    for (size_t i = 0; i < operImgs.size(); ++i) {
        // Card numbers are one-based positions in operImgs, so the first collected card is number
        // 1 and matches HighlightImg1 and AnswerImg1.
        const int number = static_cast<int>(i) + 1;
        bindClick(dynamic_cast<engine::ui::Widget*>(operImgs[i]),
                  [this, number](engine::ui::Widget* card) { onOperImgClick(card, number); });
    }
}

void PinYinTopic::onOperImgClick(engine::Ref* sender, int cardNumber) {
    TopicManage* data = topicData();
    auto* card = dynamic_cast<engine::Node*>(sender);
    if (!card || data->isStepDone()) {
        return;
    }
    // On 319001 a tap toggles the same-numbered HighlightImg over the card and counts nothing;
    // showAnswer later reads which marks are visible.
    if (code() == 319001) {
        if (engine::Node* mark = numbered("HighlightImg", cardNumber)) {
            mark->setPosition(card->getPosition());
            mark->setVisible(!mark->isVisible());
        }
        return;
    }
    checkOperClick(sender, cardNumber);
    // Dubbing is indexed from zero, so card 3 plays dubbing 2. An empty name plays nothing.
    const std::string voice = data->getAniDubbing(cardNumber - 1);
    if (!voice.empty()) {
        AudioManager::getInstance()->playVoice(voice, nullptr, false);
    }
}

void PinYinTopic::checkOperClick(engine::Ref* sender, int cardNumber) {
    TopicManage* data = topicData();
    auto* card = dynamic_cast<engine::ui::Widget*>(sender);
    // A null card is never right, so the branch that reads the card's position below is not
    // reached with null.
    const bool right = card && data->isInFirstAnswers(card);
    // Only 319002 and 319201 to 319222 show a right or wrong animation; the other click codes
    // reveal silently.
    if (code() == 319002 || (code() >= 319201 && code() <= 319222)) {
        SFAnimation::getInstance()->playResultAnimation(right, nullptr);
    }
    engine::Node* answer = numbered("AnswerImg", cardNumber);
    // The visibility test makes a right card count only once: a second tap finds its answer
    // already shown and leaves stepCount alone.
    if (answer && !answer->isVisible() && right) {
        answer->setPosition(card->getPosition());
        answer->setVisible(true);
        ++data->stepCount;
    }
}

void PinYinTopic::onAniImgClick(engine::Ref* sender, int index) {
    auto* picture = dynamic_cast<engine::Node*>(sender);
    if (!picture || playing || topicData()->isStepDone()) {
        return;
    }
    // The flag blocks further taps until onAniEnd clears it, so two animations never overlap.
    playing = true;
    picture->setVisible(false);
    // An animation that cannot play ends on the next frame, so the step still counts once.
    playAt(picture, topicData()->getAnimations(index), false, [this] { onAniEnd(); });
    AudioManager::getInstance()->playVoice(topicData()->getAniDubbing(index), nullptr, false);
}

void PinYinTopic::onAniEnd() {
    // Each finished animation adds one step and plays the right feedback on the parent.
    ++topicData()->stepCount;
    playing = false;
    topicData()->playRightFeedback(getParent());
}

void PinYinTopic::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!dragged) {
        return;
    }
    if (engine::Node* target = dropOnTargets(touch->getLocation())) {
        onDropToSlot(target);
    }
    // Cleared whether or not a target was hit, so the next touch starts with no piece.
    dragged = nullptr;
}

void PinYinTopic::onDropToSlot(engine::Node* slot) {
    if (!dragged || !slot) {
        return;
    }
    TopicManage* data = topicData();
    // The target number comes from the tag offset: a tag of kTargetTagBase + 3 gives box or slot
    // 3.
    const int s = slot->getTag() - TopicManage::kTargetTagBase;
    const int tag = dragged->getTag();
    if (inGroups()) {
        if (s < 1 || s > kGroupCount) {
            returnDragged();
            return;
        }
        // Removes the tag from the first two groups before recording it, so a card moved between
        // those boxes is held in one place only.
        for (int k = 0; k < 2; ++k) {
            auto found = std::find(groupContents[k].begin(), groupContents[k].end(), tag);
            if (found != groupContents[k].end()) {
                groupContents[k].erase(found);
            }
        }
        groupContents[s - 1].push_back(tag);
        // A card counts while it lies in the box its group names.
        const engine::ValueVector groups = data->getAnswers();
        const engine::ValueVector group =
            s <= static_cast<int>(groups.size()) ? groups[s - 1].asValueVector() : engine::ValueVector();
        if (std::any_of(group.begin(), group.end(),
                        [tag](const engine::Value& v) { return v.asInt() == tag - TopicManage::kPieceTagBase; })) {
            fillRight(dragged, dragged);
        } else {
            leavePlace(dragged);
        }
        return;
    }
    if (!inSlots()) {
        returnDragged();
        return;
    }
    // m is the piece number, for example 2 for tag kPieceTagBase + 2, which picks OperImgs entry 1
    // for the letter image.
    const int m = tag - TopicManage::kPieceTagBase;
    if (s >= 1 && s <= static_cast<int>(slotContents.size()) && slotContents[s - 1] < 0) {
        const engine::ValueVector letters = data->getImages("OperImgs");
        const std::string file =
            m >= 1 && m <= static_cast<int>(letters.size()) ? letters[m - 1].asString() : std::string();
        engine::Sprite* copy =
            file.empty() ? nullptr : engine::Sprite::create(FileManager::getInstance()->getTopicImgPath() + file);
        // A letter without a picture still fills its slot; only its copy is not shown.
        if (copy) {
            copy->setScale(engine::Director::getInstance()->getContentScaleFactor());
            // The piece is first moved to the slot's height so the copy lands in the slot row at
            // the piece's x.
            dragged->setPositionY(slot->getPositionY());
            copy->setPosition(dragged->getPosition());
            dragged->getParent()->addChild(copy);
        }
        // Recorded even when wrong, because showAnswer compares the whole slot row against the
        // answers.
        slotContents[s - 1] = m;
        // Only a slot filled with its own letter counts, so wrong letters never complete the page.
        const engine::ValueVector answers = data->getFirstAnswers();
        if (s <= static_cast<int>(answers.size()) && answers[s - 1].asInt() == m) {
            fillRight(slot, nullptr);
        }
    }
    // The dragged piece always goes back; only the copy stays in the slot, and a full slot takes
    // nothing.
    returnDragged();
}

void PinYinTopic::showAnswer() {
    TopicManage* data = topicData();
    bool right = false;
    if (inGroups()) {
        const engine::ValueVector groups = data->getAnswers();
        right = true;
        for (size_t k = 0; right && k < groups.size(); ++k) {
            // No box beyond the twelfth: such a group matches only when it is empty.
            static const std::vector<int> kNone;
            right = holdsExactly(k < groupContents.size() ? groupContents[k] : kNone, groups[k].asValueVector());
        }
    } else if (inSlots()) {
        // An unfilled slot still holds -1, so it matches only an answer of -1 there.
        right = numbersEqual(slotContents, data->getFirstAnswers());
    } else if (code() == 319001) {
        // Rebuilt in ascending mark number from the visible HighlightImgs, for example marks 2 and
        // 5 give {2, 5}, so the first answers must be listed in that order.
        markedNumbers.clear();
        for (int i = 1; engine::Node* mark = numbered("HighlightImg", i); ++i) {
            if (mark->isVisible()) {
                markedNumbers.push_back(i);
            }
        }
        right = numbersEqual(markedNumbers, data->getFirstAnswers());
        if (right) {
            if (engine::Node* answer = numbered("AnswerImg", 1)) {
                answer->setVisible(true);
            }
        }
    }
    // Codes that are neither group, slot nor 319001 always report false.
    report(right, nullptr);
}
