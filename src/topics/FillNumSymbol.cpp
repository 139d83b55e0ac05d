/*
 * A topic where number and symbol tiles (OperImg) are dragged onto PanelImg blanks. A drop writes
 * text into the blank's Content child, and the tile itself always goes back. Codes 701, 708, 713
 * and 714 fill freely and record values in filledValues, which showAnswer later checks. Codes 702
 * to 707 and 709 to 712 check each drop against the first answers at once. After a step is done,
 * the closing animation plays on AniImg1.
 */
#include "topics/FillNumSymbol.h"

#include "base/Touch.h"
#include "common/DragTools.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "topics/DemoTopic.h"
#include "ui/Text.h"
#include "ui/Widget.h"

// An alias of the number table used by DemoTopic, so number tiles show the same texts.
const std::array<const char*, 21>& TopicNumberTable2 = TopicNumberTable;
// Symbol tile values start at kFirstSymbol, so values 101 to 105 map to these five entries in
// order.
const std::array<const char*, 5> TopicSymbolTable = {"+", "-", "*", "\xC3\xB7", "="};

namespace {

// Blank tags decide which tile kind a free-fill blank accepts.
constexpr int kNumberBlankTag = 20001;
constexpr int kSymbolBlankTag = 20002;
constexpr int kFirstSymbol = 101;

TopicManage* topicData() {
    return TopicManage::getInstance();
}

bool isFreeCode(int code) {
    return code == 701 || code == 708 || code == 713 || code == 714;
}

// The text of a number tile; null outside the table.
const char* numberText(int value) {
    return value >= 0 && value < static_cast<int>(TopicNumberTable2.size()) ? TopicNumberTable2[value] : nullptr;
}

const char* symbolText(int value) {
    // For example, value 103 gives index 2 and the text "*". Values below 101 or above 105 give
    // null.
    const int index = value - kFirstSymbol;
    return index >= 0 && index < static_cast<int>(TopicSymbolTable.size()) ? TopicSymbolTable[index] : nullptr;
}

void showText(engine::Node* blank, const std::string& text) {
    if (auto* content = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(blank, "Content"))) {
        content->setString(text);
    }
}

} // namespace

void FillNumSymbol::initData() {
    DragTopicLayer::initData();
    // Sized from the PanelImgs image list rather than from the collected blanks. This is why
    // fillFreely checks the blank index against it.
    filledValues.assign(topicData()->getImages("PanelImgs").size(), 0);
}

void FillNumSymbol::initRes() {
    if (!loadPage()) {
        return;
    }
    topicData()->loadTopicImages(rootNode, true);
    arrangeWidgets();
}

void FillNumSymbol::arrangeWidgets() {
    TopicManage* data = topicData();
    const int code = data->getLayoutModel();
    const int tiles = static_cast<int>(data->getWidget(rootNode, "OperImg", 1).size());
    // Codes 701 and 713 lay out both blanks and tiles, and 708 lays out only the tiles. All other
    // codes keep the page's own layout.
    if (code == 701 || code == 713) {
        data->initContentPanel(rootNode, "PanelImg", 1, 0, 0, 0);
        data->initContentPanel(rootNode, "OperImg", 1, 1, tiles, 1);
    } else if (code == 708) {
        data->initContentPanel(rootNode, "OperImg", 1, 1, tiles, 1);
    }
    collectPictures();
}

bool FillNumSymbol::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The First rule takes the first hit tile without changing z-orders, and no tile can be picked
    // once the step is done.
    return !topicData()->isStepDone() && pickAt(touch->getLocation(), PickRule::First);
}

void FillNumSymbol::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!dragged) {
        return;
    }
    const engine::Vec2 location = touch->getLocation();
    DragTools::placeAt(dragged, location);
    // Only the first visible blank hit gets the drop. Its index is its position in panelImgs, and
    // the value is the tile's piece number.
    for (size_t i = 0; i < panelImgs.size(); ++i) {
        if (panelImgs[i]->isVisible() && DragTools::hits(panelImgs[i], location)) {
            dropOnBlank(panelImgs[i], static_cast<int>(i), dragged->getTag() - TopicManage::kPieceTagBase);
            break;
        }
    }
    // Tiles are never used up.
    returnDragged();
    dragged = nullptr;
}

void FillNumSymbol::dropOnBlank(engine::Node* blank, int index, int value) {
    const int code = topicData()->getLayoutModel();
    // The free codes are checked first, so 708 fills freely even though it lies in the checked
    // range.
    if (isFreeCode(code)) {
        fillFreely(blank, index, value);
    } else if (code >= 702 && code <= 712) {
        fillChecked(blank, index, value);
    }
}

void FillNumSymbol::fillFreely(engine::Node* blank, int index, int value) {
    const char* text = nullptr;
    // Number tiles go only into number blanks and symbol tiles only into symbol blanks. For
    // example, value 102 on a number blank gives no text and is ignored. A later drop replaces the
    // value.
    if (blank->getTag() == kNumberBlankTag && value < kFirstSymbol) {
        text = numberText(value);
    } else if (blank->getTag() == kSymbolBlankTag && value >= kFirstSymbol) {
        text = symbolText(value);
    }
    // A tile no table names, or a blank the picture list does not cover, is ignored.
    if (!text || index >= static_cast<int>(filledValues.size())) {
        return;
    }
    showText(blank, text);
    filledValues[index] = value;
}

void FillNumSymbol::fillChecked(engine::Node* blank, int index, int value) {
    TopicManage* data = topicData();
    const int code = data->getLayoutModel();
    const int answer = entryAt(data->getFirstAnswers(), index);
    // A negative answer entry leaves the blank untouched and reports nothing.
    if (answer < 0) {
        return;
    }
    // Codes 709 to 712 show only right drops, as the value's decimal text. Wrong drops are silent:
    // nothing is reported and the closing animation is not tried.
    if (code >= 709) {
        if (answer == value) {
            showText(blank, std::to_string(value));
            fillRight(blank, nullptr);
            data->playRightFeedback(getParent());
        }
        return;
    }
    // A tile outside the number table is judged wrong.
    const bool right = answer == value && numberText(value);
    if (right) {
        // Code 707 shows "6" for value 2 and "+4" for value 6. Any other right value leaves the
        // text as it was but still counts.
        if (code != 707) {
            showText(blank, numberText(value));
        } else if (value == 2 || value == 6) {
            showText(blank, value == 2 ? "6" : "+4");
        }
        fillRight(blank, nullptr);
        data->playRightFeedback(getParent());
    }
    report(right, nullptr);
    playClosingAnimation();
}

void FillNumSymbol::playClosingAnimation() {
    TopicManage* data = topicData();
    const std::string name = data->getAnimations(0);
    engine::ui::Widget* stage = numbered("AniImg", 1);
    // Plays only after the step is done, and only when there is an animation name and an AniImg1
    // widget. Hiding the stage first also keeps showAnswer from playing the animation again.
    if (!data->isStepDone() || name.empty() || !stage) {
        return;
    }
    stage->setVisible(false);
    playAt(stage, name, true, nullptr);
}

void FillNumSymbol::showAnswer() {
    TopicManage* data = topicData();
    const engine::ValueVector answers = data->getFirstAnswers();
    // Blanks the answers do not cover make the equation wrong.
    bool right = filledValues.size() <= answers.size();
    for (size_t i = 0; right && i < filledValues.size(); ++i) {
        right = filledValues[i] == answers[i].asInt();
    }
    engine::ui::Widget* stage = numbered("AniImg", 1);
    const std::string name = data->getAnimations(0);
    if (right && stage && stage->isVisible() && !name.empty()) {
        stage->setVisible(false);
        playAt(stage, name, false, nullptr);
    }
    report(right, nullptr);
    if (right) {
        // The whole page is the one place show answer fills.
        fillRight(this, nullptr);
    }
}
