/*
 * Loads the page images and arranges its ContImg panel; destruction clears the shared AudioManager
 * voice callback.
 */
#include "topics/SingleTopic.h"

#include "common/AudioManager.h"
#include "common/TopicManage.h"

SingleTopic::~SingleTopic() {
    AudioManager::getInstance()->voiceCallback = nullptr;
}

void SingleTopic::initRes() {
    if (!loadPage()) {
        return;
    }
    TopicManage* data = TopicManage::getInstance();
    data->loadTopicImages(rootNode, true);
    data->initContentPanel(rootNode, "ContImg", 1, 0, 0, 0);
}
