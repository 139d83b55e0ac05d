/*
 * The shared base for drag topics. init registers the touch listener, pickAt chooses the dragged
 * OperImg and remembers its start position, touch moves carry it, and derived classes decide what
 * a drop means. initData must run before collectPictures, because collectPictures only appends to
 * operImgs and panelImgs. filledRight maps each filled place to the piece in it. Its size,
 * measured against the mostFilled high mark, decides when TopicManage's stepCount goes up.
 */
#include "topics/DragTopicLayer.h"

#include <algorithm>

#include "common/DragTools.h"
#include "common/TopicManage.h"
#include "ui/Widget.h"

bool DragTopicLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    DragTools::listenToTouches(this);
    return true;
}

void DragTopicLayer::initData() {
    dragged = nullptr;
    dragStart = engine::Vec2::ZERO;
    operImgs.clear();
    panelImgs.clear();
    filledRight.clear();
    mostFilled = 0;
}

void DragTopicLayer::collectPictures() {
    TopicManage* data = TopicManage::getInstance();
    // Appends rather than replaces, so calling this twice without initData doubles both lists.
    for (engine::ui::Widget* widget : data->getWidget(rootNode, "OperImg", 1)) {
        operImgs.push_back(widget);
    }
    for (engine::ui::Widget* widget : data->getWidget(rootNode, "PanelImg", 1)) {
        panelImgs.push_back(widget);
    }
}

// The place is any pointer, such as a target node, a blank, or the layer itself, so it is kept as
// void*.
bool DragTopicLayer::fillRight(const void* place, const engine::Node* piece) {
    // A piece fills at most one place: its old entry is dropped first. A null piece removes
    // nothing, so several places can hold null.
    leavePlace(piece);
    filledRight[place] = piece;
    // Only a new size above the earlier maximum counts as a step. If a piece fills place A (size
    // 1, step counted) and then moves to B, A is erased and B set, size stays 1, and no step is
    // added.
    if (static_cast<int>(filledRight.size()) <= mostFilled) {
        return false;
    }
    mostFilled = static_cast<int>(filledRight.size());
    ++TopicManage::getInstance()->stepCount;
    return true;
}

void DragTopicLayer::leavePlace(const engine::Node* piece) {
    if (!piece) {
        return;
    }
    std::erase_if(filledRight, [piece](const auto& entry) { return entry.second == piece; });
}

void DragTopicLayer::returnDragged() {
    if (dragged) {
        dragged->setPosition(dragStart);
    }
}

engine::Node* DragTopicLayer::dropOnTargets(const engine::Vec2& location) {
    // The piece is moved to the drop point first, so the hit test and any later snap start from
    // there.
    DragTools::placeAt(dragged, location);
    engine::Node* target = DragTools::firstHit(panelImgs, location);
    if (!target) {
        returnDragged();
    }
    return target;
}

bool DragTopicLayer::holdsExactly(const std::vector<int>& tags, const engine::ValueVector& group) {
    // The sizes must match and each tag's piece number must appear in the group.
    return tags.size() == group.size() && std::all_of(tags.begin(), tags.end(), [&group](int tag) {
               return std::any_of(group.begin(), group.end(), [tag](const engine::Value& v) {
                   return v.asInt() == tag - TopicManage::kPieceTagBase;
               });
           });
}

bool DragTopicLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    dragged = nullptr;
    dragStart = engine::Vec2::ZERO;
    // Once the step is done, no picture can be picked.
    if (TopicManage::getInstance()->isStepDone()) {
        return false;
    }
    return pickAt(touch->getLocation(), PickRule::FirstRaised);
}

bool DragTopicLayer::pickAt(const engine::Vec2& location, PickRule rule) {
    dragged = nullptr;
    dragStart = engine::Vec2::ZERO;
    for (engine::Node* picture : operImgs) {
        // With the raised rules, each visited picture returns to z-order 1 and a hit picture goes
        // to 2. The First rule leaves z-orders alone.
        if (rule != PickRule::First) {
            picture->setLocalZOrder(1);
        }
        // A hidden picture (placed, or not in the topic) cannot be dragged.
        if (picture->isVisible() && DragTools::hits(picture, location)) {
            if (rule != PickRule::First) {
                picture->setLocalZOrder(2);
            }
            dragged = picture;
            dragStart = picture->getPosition();
            // First and FirstRaised stop at the first hit. LastRaised keeps scanning, so the last
            // hit in the list is the one dragged.
            if (rule != PickRule::LastRaised) {
                break;
            }
        }
    }
    return dragged != nullptr;
}

void DragTopicLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (dragged) {
        DragTools::placeAt(dragged, touch->getLocation());
    }
}
