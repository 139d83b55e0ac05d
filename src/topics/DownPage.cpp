/*
 * Loads the page and its topic images with the flag off, then shows the child named NextImg1 when
 * the page has one.
 */
#include "topics/DownPage.h"

#include "common/TopicManage.h"
#include "common/UITools.h"

void DownPage::initRes() {
    if (!loadPage()) {
        return;
    }
    TopicManage::getInstance()->loadTopicImages(rootNode, false);
    if (engine::Node* next = UITools::seekChildByName(rootNode, "NextImg1")) {
        next->setVisible(true);
    }
}
