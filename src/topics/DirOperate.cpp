/*
 * Grid exercise driven by the DirImg buttons. For codes 801 to 803 the buttons move the piece
 * OperImg1 between PosNode<first><second> nodes, and each node reached adds its number to route.
 * showAnswer then compares route with the first answers and draws each segment of it. Code 803
 * also checks any ContImg item at the destination before moving. For code 804 the first four
 * buttons are choices that answer questions voiced in a random order, and a choice is accepted
 * only after the current question's voice callback has set voiceBusy. initData resets the
 * position, route and order before initRes builds them.
 */
#include "topics/DirOperate.h"

#include <cmath>

#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/FileManager.h"
#include "common/TipsManager.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "scene/ActionComposites.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "ui/Widget.h"

namespace {

// Tag bases: a node's tag minus 30000 is its number in route, and a choice's tag minus 40000 is
// compared with the answer.
constexpr int kNodeTagBase = 30000;
constexpr int kChoiceTagBase = 40000;

// Change of (first, second) index by direction.
const int kDeltas[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

TopicManage* topicData() {
    return TopicManage::getInstance();
}

// Codes 801 to 803 move the piece; 804 uses the buttons as choices.
bool walking() {
    const int code = topicData()->getLayoutModel();
    return code >= 801 && code <= 803;
}

} // namespace

void DirOperate::initData() {
    piece = nullptr;
    moving = false;
    // The piece starts at grid place (1,1), and route starts with node 1.
    first = second = 1;
    route = {1};
    items.clear();
    questionOrder.clear();
    reachedItem = 0;
    if (topicData()->getLayoutModel() == 804) {
        // For 804 the content voice plays the current question instead.
        topicData()->contentVoiceHandler = life.guard([this] { playQuestionVoice(); });
    }
}

void DirOperate::initRes() {
    TopicManage* data = topicData();
    if (loadPage()) {
        piece = UITools::seekChildByName(rootNode, "OperImg1");
        data->loadTopicImages(rootNode, true);
        if (walking()) {
            data->initContentPanel(rootNode, "DirImg", 1, 0, 0, 0);
        }
        // Binds DirImg1, DirImg2 and so on until the first missing one. DirImgi gives direction
        // i-1: DirImg3 gives direction 2, a move of (0,-1).
        for (int i = 1; engine::ui::Widget* button = numbered("DirImg", i); ++i) {
            const auto direction = static_cast<DirType>(i - 1);
            bindClick(button, [this, direction](engine::ui::Widget* sender) { onDirClick(sender, direction); });
        }
        for (engine::ui::Widget* item : data->getWidget(rootNode, "ContImg", 1)) {
            items.push_back(item);
        }
    }
    // Builds a random order of all answer indices by drawing them one at a time without repeats;
    // with 3 answers it might be [2, 0, 1]. This runs even if the page did not load.
    std::vector<int> remaining;
    for (int i = 0; i < static_cast<int>(data->getFirstAnswers().size()); ++i) {
        remaining.push_back(i);
    }
    while (!remaining.empty()) {
        const int k = CommonTools::getInstance()->drawIndex(static_cast<int>(remaining.size()));
        questionOrder.push_back(remaining[k]);
        remaining.erase(remaining.begin() + k);
    }
}

void DirOperate::onDirClick(engine::Ref* sender, DirType direction) {
    // The range check keeps direction a valid row of kDeltas.
    if (topicData()->isStepDone() || direction < DirFirst || direction > DirLast) {
        return;
    }
    if (walking()) {
        movePiece(kDeltas[direction][0], kDeltas[direction][1]);
    } else if (topicData()->getLayoutModel() == 804 && direction <= 3) {
        checkChoice(sender);
    }
}

void DirOperate::movePiece(int firstDelta, int secondDelta) {
    if (moving || !piece) {
        return;
    }
    // From (2,2) a delta of (0,1) looks for "PosNode23". A missing node is the edge of the grid,
    // so the move is ignored.
    engine::Node* target = UITools::seekChildByName(rootNode, "PosNode" + std::to_string(first + firstDelta) +
                                                                  std::to_string(second + secondDelta));
    if (!target) {
        return;
    }
    const int item = topicData()->getLayoutModel() == 803 ? checkItem(target) : 0;
    // An item that is not among the answers is reported wrong, and the piece stays.
    if (item < 0) {
        report(false, nullptr);
        return;
    }
    // Position and route are updated at once; moving blocks further moves until onMoveEnd.
    first += firstDelta;
    second += secondDelta;
    route.push_back(target->getTag() - kNodeTagBase);
    moving = true;
    // The target's position goes through world space into the piece's parent space, so the move
    // lands right even if the two have different parents.
    const engine::Vec2 to = piece->getParent()->convertToNodeSpace(
        target->getParent() ? target->getParent()->convertToWorldSpace(target->getPosition()) : target->getPosition());
    piece->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, to),
                                              engine::CallFunc::create(life.guard([this, item] { onMoveEnd(item); })),
                                              nullptr));
}

int DirOperate::checkItem(engine::Node* target) {
    if (topicData()->getLayoutModel() != 803) {
        return 0;
    }
    // Coordinates are compared after truncation, so (100.7, 50.2) matches (100.2, 50.9).
    auto truncated = [](const engine::Vec2& p) { return std::make_pair(std::trunc(p.x), std::trunc(p.y)); };
    for (engine::Node* item : items) {
        if (truncated(item->getPosition()) != truncated(target->getPosition())) {
            continue;
        }
        const engine::ValueVector answers = topicData()->getFirstAnswers();
        for (size_t u = 0; u < answers.size(); ++u) {
            // The result is 1 when the target's node number is in the answers, with reachedItem
            // set to that answer's index. It is -1 for an item on a node not in the answers, and 0
            // when no item is there.
            if (answers[u].asInt() == target->getTag() - kNodeTagBase) {
                reachedItem = static_cast<int>(u);
                return 1;
            }
        }
        return -1;
    }
    return 0;
}

void DirOperate::onMoveEnd(int itemResult) {
    moving = false;
    TopicManage* data = topicData();
    // Only a move in 803 that reached a listed item ends the step.
    if (data->getLayoutModel() != 803 || itemResult != 1) {
        return;
    }
    ++data->stepCount;
    piece->setVisible(false);
    for (engine::Node* item : items) {
        item->setVisible(false);
    }
    engine::Node* stage = numbered("AniImg", reachedItem + 1);
    const std::string firstContent = data->getAnimations(0);
    // The animation is skipped when the first animation path is empty or equals the bare topic
    // animation path.
    if (stage && !firstContent.empty() && firstContent != FileManager::getInstance()->getTopicAniPath()) {
        AudioManager::getInstance()->playVoice("RightCommon.mp3", nullptr, false);
        playAt(stage, data->getAnimations(reachedItem), false, nullptr);
    }
}

void DirOperate::playQuestionVoice() {
    TopicManage* data = topicData();
    const int step = data->stepCount;
    // Voices the question for the current step, through the random order, until the step is done
    // or the order runs out.
    if (data->isStepDone() || step < 0 || step >= static_cast<int>(questionOrder.size())) {
        return;
    }
    // voiceBusy is set when the voice's callback runs, and checkChoice accepts a choice only after
    // that.
    AudioManager::getInstance()->playVoice(data->getContentDubbing(questionOrder[step]),
                                           life.guard([this](float) { markVoiceHeard(); }), false);
}

void DirOperate::markVoiceHeard() {
    topicData()->voiceBusy = true;
}

void DirOperate::checkChoice(engine::Ref* sender) {
    TopicManage* data = topicData();
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Before the question has been heard, a tip is shown and the choice is ignored.
    if (!data->voiceBusy) {
        TipsManager::getInstance()->showTipsByKey("SubjectStr1", nullptr, nullptr);
        return;
    }
    const engine::ValueVector answers = data->getFirstAnswers();
    const int step = data->stepCount;
    if (!button || step < 0 || step >= static_cast<int>(answers.size()) ||
        step >= static_cast<int>(questionOrder.size())) {
        report(false, nullptr);
        return;
    }
    // With questionOrder [2, 0, 1], step 0 compares the choice with answers[2]. A right choice
    // moves to the next question and clears voiceBusy, so that question must be heard first.
    if (entryAt(answers, questionOrder[step]) == button->getTag() - kChoiceTagBase) {
        report(true, nullptr);
        ++data->stepCount;
        data->voiceBusy = false;
    } else {
        report(false, nullptr);
    }
}

void DirOperate::showAnswer() {
    const engine::ValueVector answers = topicData()->getFirstAnswers();
    // route includes start node 1 and must match the answers exactly in length and order.
    bool right = route.size() == answers.size();
    for (size_t i = 0; right && i < route.size(); ++i) {
        right = answers[i].asInt() == route[i];
    }
    report(right, nullptr);
    // Each consecutive pair draws a segment, so route [1, 2, 5] shows AnswerImg12 and AnswerImg25,
    // whether the route was right or not.
    for (size_t i = 1; i < route.size(); ++i) {
        if (engine::Node* segment = UITools::seekChildByName(rootNode, "AnswerImg" + std::to_string(route[i - 1]) +
                                                                           std::to_string(route[i]))) {
            segment->setVisible(true);
        }
    }
}
