// GameLayer's end of a round: the result and its tip, the rank board, the music button and the way to other entries.

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "common/Routes.h"
#include "common/TipsManager.h"
#include "common/UITools.h"
#include "games/GameLayer.h"
#include "tools/MusicLayer.h"
#include "tools/RankLayer.h"
#include "ui/Widget.h"

namespace {

// The lesson player removes this frame when it opens an entry: it does so on its next frame, after the click
// handler that asked for it has returned.
void goToNav(int nav) {
    if (engine::Node* player = Routes::lessonPlayer()) {
        player->scheduleOnce([nav](float) { Routes::toLessonNav(nav); }, 0.f, "gameNav");
    }
}

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The result, the rank board and navigation
//----------------------------------------------------------------------------------------------------------------------

void GameLayer::showResult() {
    GDataManager* data = GDataManager::getInstance();
    const int index = roundPupil();
    StudentRecord record = data->getStudent(index);
    resultPreviousBest = record.gameTime;
    if (record.gameTime <= 0 || static_cast<float>(record.gameTime) > elapsedTime) {
        // A round played in under a second is still played: 0 reads as never played.
        record.gameTime = std::max(1, static_cast<int>(elapsedTime));
    }
    record.gameScore = shownScore(score);
    if (index >= 0) {
        data->students[index] = record;
    }
    resultName = record.name;
    resultElapsed = elapsedTime;
}

void GameLayer::showResultTip() {
    // A first round has no best time to compare with.
    const std::string text = PlistManager::getInstance()->getText(resultPreviousBest > 0 ? "GameStr1" : "GameStr3");
    TipsManager::getInstance()->showTips(formatResult(text, resultName, resultElapsed, resultPreviousBest), nullptr,
                                         nullptr);
    if (rankBtn) {
        rankBtn->setEnabled(true);
    }
}

std::string GameLayer::formatResult(const std::string& text, const std::string& name, double seconds, int shown) {
    std::string out;
    int argument = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && (text[end] == '.' || std::isdigit(static_cast<unsigned char>(text[end])))) {
            ++end;
        }
        if (end >= text.size()) {
            out += text.substr(i);
            break;
        }
        const char conversion = text[end];
        const std::string flags = text.substr(i + 1, end - i - 1);
        if (conversion == '%') {
            out += '%';
        } else if (conversion == 's' && argument == 0) {
            out += name;
            ++argument;
        } else if (conversion == 'f' && argument == 1) {
            const size_t dot = flags.find('.');
            const int digits = dot == std::string::npos ? 6 : std::min(9, std::atoi(flags.c_str() + dot + 1));
            out += engine::StringUtils::format("%.*f", digits, seconds);
            ++argument;
        } else if (conversion == 'd' && argument == 2) {
            out += std::to_string(shown);
            ++argument;
        } else {
            out += text.substr(i, end - i + 1);
        }
        i = end;
    }
    return out;
}

void GameLayer::onRankBtn() {
    // Outside a round only (the button is disabled during one).
    const bool inRound = roundPhase != Phase::Ready && !ended();
    if (!getParent() || rankBoard || inRound) {
        return;
    }
    auto* board = new RankLayer();
    if (!board->init()) {
        delete board;
        return;
    }
    board->autorelease();
    board->setLocalZOrder(103);
    getParent()->addChild(board);
    board->retain();
    rankBoard = board;
    board->closeCallback = life.guard([this] { onRankClose(); });
}

void GameLayer::onRankClose() {
    if (rankBoard) {
        rankBoard->release();
        rankBoard = nullptr;
    }
    // The board sorted the pupils: the chosen pupil is found again and the icons drawn in the new order.
    initStudentIcons();
}

void GameLayer::onNavBtn(int nav) {
    AudioManager* audio = AudioManager::getInstance();
    if (audio->backgroundMusicId > engine::AudioEngine::INVALID_AUDIO_ID) {
        engine::AudioEngine::stop(audio->backgroundMusicId);
        audio->backgroundMusicId = engine::AudioEngine::INVALID_AUDIO_ID;
    }
    goToNav(nav);
}

void GameLayer::onReturnBtn() {
    onNavBtn(5);
}

void GameLayer::restartGame() {
    goToNav(4);
}

void GameLayer::onMusicBtn() {
    if (!getParent() || musicBoard) {
        return;
    }
    MusicLayer* board = MusicLayer::create();
    if (!board) {
        return;
    }
    board->setLocalZOrder(106);
    getParent()->addChild(board);
    board->retain();
    musicBoard = board;
    board->closeCallback = life.guard([this] {
        musicBoard->release();
        musicBoard = nullptr;
        setMusicBtnState();
    });
}

void GameLayer::setMusicBtnState() {
    if (auto* music = dynamic_cast<engine::ui::Widget*>(UITools::seekChildByName(rootNode, "Btn_Music"))) {
        music->setBright(GDataManager::getInstance()->musicVolume != 0.f);
    }
}

//----------------------------------------------------------------------------------------------------------------------
