// What the games share of GameLayer: the current question and its options, right and wrong answers, drawing lots and
// the answers' sounds.
// Index of this file:
// [SECTION] Questions and answers shared by the games
// [SECTION] Drawing lots and sounds

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "audio/AudioEngine.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/GDataManager.h"
#include "common/SFAnimation.h"
#include "common/UITools.h"
#include "games/GameLayer.h"
#include "games/GameManager.h"
#include "ui/Text.h"

namespace {

// An option's node tag holds its choice plus this base; choiceOf subtracts it, so tag 10003 means
// choice 3.
constexpr int kOptionTagBase = 10000;

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Questions and answers shared by the games
//----------------------------------------------------------------------------------------------------------------------

int GameLayer::currentSlot(GameLayer* frame) const {
    // Example: with answeredCount 2 and questionOrder {7, 2, 9, ...}, the slot is 9. No frame, or
    // a count outside the order, gives -1.
    if (!frame || frame->answeredCount < 0 || frame->answeredCount >= static_cast<int>(questionOrder.size())) {
        return -1;
    }
    return questionOrder[frame->answeredCount];
}

// Type 2 shows the question as text on the board; type 1 shows it as a picture and hides the board
// and title; any other type changes nothing.
void GameLayer::showQuestionOf(int slot, bool withBoard) {
    GameManager* manager = GameManager::getInstance();
    const std::string question = GameManager::entryAt(manager->getQuestions(), slot).asString();
    engine::Node* picture = UITools::seekChildByName(gameNode, "QImg");
    // With withBoard false, the board stays as it is, even for type 2.
    engine::Node* board = withBoard ? UITools::seekChildByName(gameNode, "BoardImage") : nullptr;
    engine::Node* title = UITools::seekChildByName(gameNode, "TitleText");
    const int type = manager->getQuestionType();
    const auto setShown = [](engine::Node* node, bool shown) {
        if (node) {
            node->setVisible(shown);
        }
    };
    if (type == 2) {
        setShown(picture, false);
        setShown(board, true);
        setShown(title, true);
        if (auto* text = dynamic_cast<engine::ui::Text*>(title)) {
            text->setString(question);
        }
    } else if (type == 1) {
        setShown(picture, true);
        GameManager::setPicture(picture, question);
        setShown(board, false);
        setShown(title, false);
    }
}

void GameLayer::showCommonQuestion(GameLayer* frame, const std::function<void(engine::Node*, size_t)>& eachOption) {
    const int slot = currentSlot(frame);
    if (slot < 0 || !gameNode) {
        return;
    }
    showQuestionOf(slot, true);
    // Option files are set on OperImg1, OperImg2 and so on in file order; eachOption sees each
    // node before its picture is set, and files with no matching node are skipped.
    const engine::Value options = GameManager::entryAt(GameManager::getInstance()->getSelectImgs(), slot);
    if (options.getType() != engine::Value::Type::VECTOR) {
        return;
    }
    const engine::ValueVector& files = options.asValueVector();
    for (size_t k = 0; k < files.size(); ++k) {
        engine::Node* option = UITools::seekChildByName(gameNode, engine::StringUtils::format("OperImg%d", int(k) + 1));
        if (!option) {
            continue;
        }
        if (eachOption) {
            eachOption(option, k);
        }
        GameManager::setPicture(option, files[k].asString());
    }
}

bool GameLayer::takeClick(GameLayer* frame) {
    // Only a Running round takes a click. The switch to Answering makes further clicks return
    // false until resume.
    if (!frame || frame->roundPhase != Phase::Running) {
        return false;
    }
    frame->setPhase(Phase::Answering);
    return true;
}

int GameLayer::currentAnswer(GameLayer* frame) const {
    return answerAt(currentSlot(frame));
}

int GameLayer::answerAt(int slot) const {
    // INT_MIN marks "no answer" for slots outside the answers list; answerable and isRightOption
    // both test for it.
    return slot >= 0 && slot < static_cast<int>(answers.size()) ? answers[slot] : INT_MIN;
}

bool GameLayer::hasQuestion(int slot) {
    return !GameManager::entryAt(GameManager::getInstance()->getQuestions(), slot).asString().empty();
}

bool GameLayer::answerable(int slot) const {
    const int answer = answerAt(slot);
    if (!gameNode || answer == INT_MIN || !hasQuestion(slot)) {
        return false;
    }
    const engine::Value options = GameManager::entryAt(GameManager::getInstance()->getSelectImgs(), slot);
    // Only as many OperImg nodes as the slot has option files are checked. Example: 3 files and
    // answer 2 are answerable if one of OperImg1 to OperImg3 has tag 10002.
    const int shown = options.getType() == engine::Value::Type::VECTOR ? int(options.asValueVector().size()) : 0;
    for (int k = 1; k <= shown; ++k) {
        const engine::Node* option = UITools::seekChildByName(gameNode, engine::StringUtils::format("OperImg%d", k));
        if (option && choiceOf(option) == answer) {
            return true;
        }
    }
    return false;
}

int GameLayer::choiceOf(const engine::Node* option) {
    return option ? option->getTag() - kOptionTagBase : INT_MIN;
}

bool GameLayer::isRightOption(GameLayer* frame, engine::Node* option) const {
    const int answer = currentAnswer(frame);
    return option && answer != INT_MIN && choiceOf(option) == answer;
}

// Gives null both when the click is refused and when the option is wrong; a wrong option plays its
// feedback and then resumes.
engine::Node* GameLayer::takeOptionClick(GameLayer* frame, engine::Ref* sender) {
    if (!takeClick(frame)) {
        return nullptr;
    }
    auto* option = dynamic_cast<engine::Node*>(sender);
    if (!isRightOption(frame, option)) {
        wrongAnswer(frame);
        return nullptr;
    }
    return option;
}

void GameLayer::rightAnswerTail(GameLayer* frame, const std::function<void()>& nextQuestion) {
    // The ended check stops an answer whose effect ends after a timeout or Stop from counting. The
    // count rises before scoring, so checkFinish sees it.
    if (!frame || frame->ended()) {
        return;
    }
    frame->answeredCount += 1;
    scoreTail(frame, nextQuestion);
}

void GameLayer::scoreTail(GameLayer* frame, const std::function<void()>& nextQuestion) {
    if (!frame || frame->ended()) {
        return;
    }
    // Each right answer adds the game's fixed score; the next question is shown only if
    // checkFinish found questions left.
    frame->score += GameManager::getInstance()->getScore();
    if (frame->scoreText) {
        frame->scoreText->setString(frame->updateScore());
    }
    if (!frame->checkFinish() && nextQuestion) {
        nextQuestion();
    }
}

void GameLayer::wrongAnswer(GameLayer* frame) {
    resultThen(false, [frame] { resume(frame); });
}

void GameLayer::resultThen(bool right, const std::function<void()>& then) {
    // Feedback already playing would drop the callback and leave the game stopped: it goes on at once.
    if (SFAnimation::getInstance()->isResultBusy()) {
        then();
        return;
    }
    SFAnimation::getInstance()->playResultAnimation(right, life.guard(then));
}

// Maps Answering to Running and PausedAnswering to Paused; every other phase, including an ended
// one, stays as it is.
void GameLayer::resume(GameLayer* frame) {
    if (!frame) {
        return;
    }
    if (frame->roundPhase == Phase::Answering) {
        frame->setPhase(Phase::Running);
    } else if (frame->roundPhase == Phase::PausedAnswering) {
        frame->setPhase(Phase::Paused);
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Drawing lots and sounds
//----------------------------------------------------------------------------------------------------------------------

std::vector<int> GameLayer::drawDistinct(int first, int last, int n) {
    // Draws without replacement. For 0..9 with n 10, the result is a shuffle of all ten. An n
    // larger than the pool gives the whole pool.
    std::vector<int> pool;
    for (int number = first; number <= last; ++number) {
        pool.push_back(number);
    }
    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < n && !pool.empty()) {
        const int k = drawIndex(static_cast<int>(pool.size()));
        drawn.push_back(pool[k]);
        pool.erase(pool.begin() + k);
    }
    return drawn;
}

int GameLayer::drawIndex(int n) {
    // An empty range gives 0 instead of reaching CommonTools.
    return n <= 0 ? 0 : CommonTools::getInstance()->drawIndex(n);
}

void GameLayer::playThen(engine::Node* posNode, const std::string& name, const engine::Vec2& pos,
                         const std::function<void()>& then) {
    if (name.empty()) {
        // With no animation, the step runs on a later scheduler tick; the counter gives each wait
        // its own key, so two pending steps don't share one.
        scheduleOnce(life.guard([then](float) { then(); }), 0.f, "unnamedAnimation" + std::to_string(++unnamedSteps));
        return;
    }
    SFAnimation::getInstance()->playAnimation(posNode, name, true, life.guard(then), false, 0, 0, pos);
}

void GameLayer::answerOption(GameLayer* frame, engine::Ref* sender, const std::function<void()>& onRight) {
    if (engine::Node* option = takeOptionClick(frame, sender)) {
        playEffectOver(option, onRight);
    }
}

void GameLayer::playEffectOver(engine::Node* option, const std::function<void()>& then) {
    // The effect sits half the option's height above its position: an option at (200, 300), 80
    // high, plays at (200, 340).
    const engine::Vec2 at(option->getPositionX(), option->getPositionY() + option->getContentSize().height * 0.5f);
    playThen(option, GameManager::getInstance()->getAnimation("Effect"), at, then);
    playEffectSound();
}

void GameLayer::playEffectSound(const std::string& role) {
    const std::string sound = GameManager::getInstance()->getMusic(role);
    if (!sound.empty()) {
        AudioManager::getInstance()->playVoice(sound, nullptr, false);
    }
}
