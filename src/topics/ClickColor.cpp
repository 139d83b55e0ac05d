/*
 * Colouring exercise: the player picks a swatch from the OperImg widgets, then taps PanelImg
 * regions. Each region's tag is set from the first answers. A region whose answer equals the
 * chosen swatch's number is replaced by its AnswerImg at the same place, and that counts one step.
 * Every region tap is reported as right or wrong, with onFeedbackEnd as the end callback. Taps are
 * ignored once TopicManage reports the step as done.
 */
#include "topics/ClickColor.h"

#include "common/TopicManage.h"
#include "ui/Widget.h"

namespace {

// The layout model that selects the other swatch arrangement: initContentPanel gets (1, 1, count,
// 1) for it and (1, 2, 1, count) otherwise.
constexpr int kRowCode = 403;
// Scale of the chosen swatch; every other swatch goes back to 1.
constexpr float kChosenScale = 1.2f;

} // namespace

void ClickColor::initRes() {
    if (!loadPage()) {
        return;
    }
    TopicManage* data = TopicManage::getInstance();
    data->loadTopicImages(rootNode, true);
    data->initContentPanel(rootNode, "PanelImg", 1, 0, 0, 0);
    const int swatchCount = static_cast<int>(data->getImages("OperImgs").size());
    if (data->getLayoutModel() == kRowCode) {
        data->initContentPanel(rootNode, "OperImg", 1, 1, swatchCount, 1);
    } else {
        data->initContentPanel(rootNode, "OperImg", 1, 2, 1, swatchCount);
    }
    for (engine::ui::Widget* swatch : data->getWidget(rootNode, "OperImg", 1)) {
        bindClick(swatch, [this](engine::ui::Widget* sender) { onSwatchClick(sender); });
    }
    const engine::ValueVector answers = data->getFirstAnswers();
    const auto regions = data->getWidget(rootNode, "PanelImg", 1);
    for (size_t i = 0; i < regions.size(); ++i) {
        if (i < answers.size()) {
            // Region i gets the target tag base plus answer i. Regions beyond the answer list keep
            // their own tags.
            regions[i]->setTag(TopicManage::kTargetTagBase + answers[i].asInt());
        }
        const int place = static_cast<int>(i);
        bindClick(regions[i], [this, place](engine::ui::Widget* sender) { onRegionClick(sender, place); });
    }
}

void ClickColor::onSwatchClick(engine::ui::Widget* sender) {
    TopicManage* data = TopicManage::getInstance();
    if (data->isStepDone()) {
        return;
    }
    // The swatch's number is its tag offset from the piece tag base.
    selectedColor = sender->getTag() - TopicManage::kPieceTagBase;
    for (engine::ui::Widget* swatch : data->getWidget(rootNode, "OperImg", 1)) {
        swatch->setScale(1.f);
    }
    sender->setScale(kChosenScale);
}

void ClickColor::onRegionClick(engine::ui::Widget* sender, int index) {
    TopicManage* data = TopicManage::getInstance();
    if (data->isStepDone()) {
        return;
    }
    // For example, a region whose answer is 2 has tag kTargetTagBase+2 and is right only after the
    // swatch with tag kPieceTagBase+2 has been chosen.
    const bool right = selectedColor == sender->getTag() - TopicManage::kTargetTagBase;
    if (right) {
        engine::ui::Widget* answer = numbered("AnswerImg", index + 1);
        // An answer that is already showing does not count its step again, but the tap is still
        // reported below.
        if (answer && !answer->isVisible()) {
            sender->setVisible(false);
            answer->setVisible(true);
            answer->setPosition(sender->getPosition());
            ++data->stepCount;
        }
    }
    report(right, [this] { onFeedbackEnd(); });
}

void ClickColor::onFeedbackEnd() {
    // Passed as the end callback of every report from a region tap.
    TopicManage::getInstance()->playRightFeedback(getParent());
}
