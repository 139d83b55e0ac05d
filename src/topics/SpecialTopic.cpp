/*
 * Runs special pages whose 101xxx layout codes pick the click handlers, how a drop is checked and
 * placed, and how showAnswer judges the result. initData resets state, and initRes loads images,
 * collects pictures and calls setUpByCode to bind handlers. A touch picks a raised piece unless
 * busy is set. On release, checkDrop records against the first PanelImg hit and afterDrop decides
 * where the piece ends up. showAnswer compares pupilValues or dropValues with the answers. busy is
 * set while a result plays and is cleared by the feedback callbacks, and celebrated makes the
 * right feedback play only once.
 */
#include "topics/SpecialTopic.h"

#include <algorithm>

#include "base/Touch.h"
#include "common/AudioManager.h"
#include "common/DragTools.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "ui/Widget.h"

namespace {

TopicManage* topicData() {
    return TopicManage::getInstance();
}

} // namespace

void SpecialTopic::initData() {
    DragTopicLayer::initData();
    busy = false;
    selectedTag = 0;
    keyValid = false;
    celebrated = false;
    pupilValues.clear();
    dropValues.clear();
    tappedNodes.clear();
    // 101505 counts its second group here, which must start empty to hold exactly its five pictures.
    if (topicData()->getLayoutModel() != 101505) {
        // One zero per PanelImgs entry, where 0 marks an empty slot; dropOnSlot treats any value
        // above 0 as taken.
        pupilValues.assign(topicData()->getImages("PanelImgs").size(), 0);
    }
}

void SpecialTopic::initRes() {
    if (!loadPage()) {
        return;
    }
    topicData()->loadTopicImages(rootNode, true);
    collectPictures();
    setUpByCode(topicData()->getLayoutModel());
}

void SpecialTopic::bindOperClicks() {
    for (engine::Node* picture : operImgs) {
        bindClick(dynamic_cast<engine::ui::Widget*>(picture), [this](engine::ui::Widget* w) { onOperClick(w); });
    }
}

void SpecialTopic::setUpByCode(int code) {
    TopicManage* data = topicData();
    auto arrange = [this, data] { data->initContentPanel(rootNode, "OperImg", 1, 0, 0, 0); };
    // Missing widgets are skipped, so a page without the named node still sets up.
    auto hide = [this](const char* name) {
        if (engine::Node* node = named(name)) {
            node->setVisible(false);
        }
    };
    if (code == 101801 || code == 101202 || code == 101515 || code == 101525 || code == 101537) {
        arrange();
    }
    if (among(code, {101101, 101201, 101401, 101402})) {
        bindOperClicks();
        // Panel clicks get zero-based indexes, so PanelImg1 passes 0.
        for (size_t k = 0; k < panelImgs.size(); ++k) {
            bindClick(dynamic_cast<engine::ui::Widget*>(panelImgs[k]),
                      [this, k](engine::ui::Widget* w) { onPanelClick(w, static_cast<int>(k)); });
        }
    } else if ((code >= 101202 && code <= 101213) || among(code, {101601, 101701, 101801, 101802})) {
        bindOperClicks();
        if (code == 101203) {
            // Code 101203 keeps only the first OperImg visible.
            for (size_t k = 1; k < operImgs.size(); ++k) {
                operImgs[k]->setVisible(false);
            }
        } else if (code == 101802) {
            hide("AniImg1");
        }
    } else if (code == 101301) {
        if (engine::Node* background = named("BgImg1")) {
            // The background goes to order 2 and every picture to order 3, so the pictures draw
            // above it.
            background->setLocalZOrder(2);
        }
        for (engine::Node* picture : operImgs) {
            picture->setLocalZOrder(3);
        }
    } else if (code == 101507) {
        for (int i = 1; i <= 3; ++i) {
            bindClick(numbered("ContImg", i), [i](engine::ui::Widget*) {
                // Each of ContImg1 to ContImg3 plays its zero-based content dubbing; i is captured
                // by value, so each click keeps its own number.
                AudioManager::getInstance()->playVoice(topicData()->getContentDubbing(i - 1), nullptr, false);
            });
        }
    } else if (code == 101537) {
        // Code 101537 hides every OperImg from the twenty-second on.
        for (size_t k = 21; k < operImgs.size(); ++k) {
            operImgs[k]->setVisible(false);
        }
        bindClick(named("ContImg2"), [this](engine::ui::Widget* w) { onOperClick(w); });
    } else if (code == 101901) {
        hide("ContImg2");
        // On 101901, PanelImg1 shows the hidden ContImg2 again.
        bindClick(named("PanelImg1"), [this](engine::ui::Widget*) {
            if (engine::Node* keypad = named("ContImg2")) {
                keypad->setVisible(true);
            }
        });
        bindOperClicks();
    } else if (code == 101902 || code == 101903) {
        hide("ContImg2");
        for (int k = 1; k <= static_cast<int>(panelImgs.size()); ++k) {
            bindClick(numbered("PanelImg", k), [this](engine::ui::Widget* w) { onOperClick(w); });
        }
    }
}

bool SpecialTopic::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The touch is claimed only when a piece is picked and no result is playing.
    return pickAt(touch->getLocation(), PickRule::FirstRaised) && !busy;
}

void SpecialTopic::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!dragged) {
        return;
    }
    const engine::Vec2 location = touch->getLocation();
    const int code = topicData()->getLayoutModel();
    // checkDrop runs only on a hit, but afterDrop always runs, so a missed drop can still be
    // placed or returned by code.
    engine::Node* target = DragTools::firstHit(panelImgs, location);
    if (target) {
        checkDrop(target);
    }
    afterDrop(code, target != nullptr, location);
    if (code == 101303 && target) {
        // After a hit on 101303, the piece is taken out of operImgs.
        auto it = std::find(operImgs.begin(), operImgs.end(), dragged);
        if (it != operImgs.end()) {
            operImgs.erase(it);
        }
    }
    dragged = nullptr;
}

void SpecialTopic::afterDrop(int code, bool hit, const engine::Vec2& location) {
    if (among(code, {101521, 101523, 101534, 101546, 101547})) {
        // These codes leave a copy under the finger and send the original back.
        cloneAt(location);
        returnDragged();
    } else if (among(code, {101522, 101540, 101541, 101550})) {
        DragTools::placeAt(dragged, location);
    } else if (code == 101533 || code == 101536 || code == 101537) {
        // For these codes any visible PanelImg under the finger counts, whether or not firstHit
        // found one; with none, the piece goes back.
        bool any = false;
        for (engine::Node* target : panelImgs) {
            if (target->isVisible() && DragTools::hits(target, location)) {
                any = true;
            }
        }
        if (!any) {
            returnDragged();
        } else if (code == 101537) {
            dragged->setVisible(false);
        } else {
            DragTools::placeAt(dragged, location);
        }
    } else if (!hit) {
        returnDragged();
    }
}

void SpecialTopic::showAnswer() {
    const int code = topicData()->getLayoutModel();
    if (among(code, {101601, 101801})) {
        const engine::ValueVector answers = topicData()->getFirstAnswers();
        // Sizes must match and every position must equal its answer. Only 101801 passes
        // onFeedbackEnd as the callback.
        bool right = answers.size() == pupilValues.size();
        for (size_t i = 0; right && i < answers.size(); ++i) {
            right = answers[i].asInt() == pupilValues[i];
        }
        report(right, code == 101801 ? Callback([this, right] { onFeedbackEnd(right); }) : Callback());
    } else if (code == 101802) {
        showSwapAnswer();
    } else {
        showSlotAnswers();
    }
}

void SpecialTopic::onFeedbackEnd(bool right) {
    // Clears the lock for any result; celebrate still needs the steps to be done.
    busy = false;
    if (right) {
        celebrate();
    }
}

void SpecialTopic::onResultAnimationEnd(engine::Node* node) {
    busy = false;
    if (node) {
        node->setVisible(true);
    }
}

void SpecialTopic::celebrate() {
    // celebrated stops the right feedback from playing a second time on the same page.
    if (celebrated || !topicData()->isStepDone()) {
        return;
    }
    celebrated = true;
    topicData()->playRightFeedback(getParent());
}

void SpecialTopic::moveTo(engine::Node* node, const engine::Node* place) {
    if (node && place) {
        const engine::Node* parent = place->getParent();
        // The place's position is in its parent's space, so it is turned into world space before
        // placeAt; a place without a parent uses its position as it is.
        DragTools::placeAt(node, parent ? parent->convertToWorldSpace(place->getPosition()) : place->getPosition());
    }
}

engine::ui::Widget* SpecialTopic::named(const std::string& name) const {
    // Returns null when the name is not found or the node is not a Widget.
    return dynamic_cast<engine::ui::Widget*>(UITools::seekChildByName(rootNode, name));
}
