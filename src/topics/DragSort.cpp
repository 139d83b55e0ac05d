/*
 * A sorting topic with two layout codes. Under 901, pictures dropped on PanelImg1 are stacked in
 * drop order. Under 902, clones of dropped pictures pile up in numbered PanelImg columns. Touches
 * pick with the last-raised rule, touch end places the picture and dispatches on the code, and
 * every other code sends the picture back. stackItems and columnItems hold the dropped originals
 * and are cleared in initData. showAnswer checks the stack order only.
 */
#include "topics/DragSort.h"

#include "base/Touch.h"
#include "common/DragTools.h"
#include "common/TopicManage.h"
#include "ui/Widget.h"

namespace {

constexpr int kStackCode = 901;
constexpr int kColumnsCode = 902;
// Base z-order for stacked items and column clones. Each higher position adds one, so later drops
// draw above earlier ones.
constexpr int kStackZOrder = 100;

} // namespace

void DragSort::initData() {
    DragTopicLayer::initData();
    stackItems.clear();
    columnItems.clear();
}

void DragSort::initRes() {
    if (!loadPage()) {
        return;
    }
    TopicManage::getInstance()->loadTopicImages(rootNode, true);
    arrangeWidgets();
}

void DragSort::arrangeWidgets() {
    TopicManage* data = TopicManage::getInstance();
    if (data->getLayoutModel() == kStackCode) {
        data->initContentPanel(rootNode, "OperImg", 1, 0, 0, 0);
    }
    collectPictures();
}

bool DragSort::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Unlike the base handler, this does not check isStepDone. With the last-raised rule, the last
    // hit picture in operImgs is the one dragged.
    return pickAt(touch->getLocation(), PickRule::LastRaised);
}

void DragSort::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!dragged) {
        return;
    }
    const engine::Vec2 location = touch->getLocation();
    DragTools::placeAt(dragged, location);
    const int code = TopicManage::getInstance()->getLayoutModel();
    if (code == kStackCode) {
        dropOnStack(location);
    } else if (code == kColumnsCode) {
        dropInColumns(location);
    } else {
        returnDragged();
    }
    dragged = nullptr;
}

void DragSort::dropOnStack(const engine::Vec2& location) {
    engine::Node* target = numbered("PanelImg", 1);
    if (!target || !DragTools::hits(target, location)) {
        returnDragged();
        return;
    }
    // A picture dropped again is stacked again: the list keeps both drops.
    stackItems.push_back(dragged);
    // The whole stack is laid out again from the target's position upward. Each item sits on the
    // summed heights of those below it: with heights 40 and 50, the third item goes at target y +
    // 90.
    engine::Vec2 at = target->getPosition();
    for (size_t i = 0; i < stackItems.size(); ++i) {
        if (i > 0) {
            at.y += stackItems[i - 1]->getContentSize().height;
        }
        stackItems[i]->setLocalZOrder(kStackZOrder + static_cast<int>(i));
        stackItems[i]->setPosition(at);
    }
}

void DragSort::dropInColumns(const engine::Vec2& location) {
    auto* picture = dynamic_cast<engine::ui::Widget*>(dragged);
    // A dragged node that is not a Widget cannot be cloned, so the loop does not run and the
    // picture is only sent back.
    for (int k = 1; k <= kColumnCount && picture; ++k) {
        engine::Node* column = numbered("PanelImg", k);
        if (!column || !DragTools::hits(column, location)) {
            continue;
        }
        // columnItems is keyed by column number, and this lookup creates an empty list for a
        // column on its first drop.
        std::vector<engine::Node*>& items = columnItems[k];
        // A full column ends the search, so later columns get no copy from this drop.
        if (static_cast<int>(items.size()) >= kColumnHeight) {
            break;
        }
        // One copy of the dropped picture at the column's new top slot; the copies below stay as they are.
        engine::Vec2 at = column->getPosition();
        for (engine::Node* below : items) {
            at.y += below->getContentSize().height;
        }
        // The original node is what is stored, so one picture dropped twice appears twice in the
        // column's list.
        items.push_back(dragged);
        engine::ui::Widget* copy = picture->clone();
        copy->setVisible(true);
        copy->setLocalZOrder(kStackZOrder + static_cast<int>(items.size()) - 1);
        addChild(copy);
        DragTools::placeAt(copy, column->getParent()->convertToWorldSpace(at));
    }
    // The picture itself always goes back to be dropped again.
    returnDragged();
}

void DragSort::showAnswer() {
    TopicManage* data = TopicManage::getInstance();
    if (data->getLayoutModel() != kStackCode) {
        return;
    }
    const engine::ValueVector answers = data->getFirstAnswers();
    // Stack entries are compared bottom-up with the answers. A picture dropped twice counts twice,
    // so any extra or missing drop makes the result wrong.
    bool right = answers.size() == stackItems.size();
    for (size_t i = 0; right && i < answers.size(); ++i) {
        right = answers[i].asInt() == stackItems[i]->getTag() - TopicManage::kPieceTagBase;
    }
    report(right, nullptr);
}

std::vector<engine::Node*> DragSort::getColumn(int column) const {
    // An unknown column gives an empty list without adding an entry to the map.
    auto it = columnItems.find(column);
    return it != columnItems.end() ? it->second : std::vector<engine::Node*>();
}
