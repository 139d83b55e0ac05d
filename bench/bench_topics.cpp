// Topic pages: from choosing a topic on a shown host to its first drawn frame, for every demo code, and the frame
// time while a picture is dragged over the busiest drag page; each beside a plain frame of the same page. All of it
// as the machine is and again with 8 busy processes sharing the CPUs.
#include <cstdio>
#include <string>

#include "BenchFrames.h"
#include "base/Director.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "platform/GLView.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "support/DemoTopics.h"
#include "support/Headless.h"
#include "topics/TopicLayer.h"
#include "topics/TopicTypeLayer.h"

using namespace engine;

namespace {

// Every topic of every demo tour chosen in turn, then a picture dragged over 505; printed for this run.
void measure(bool loaded) {
    // Each run loads the pages' pictures afresh.
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    bench::Times opening, plain;
    int worstCode = 0;
    double worst = 0, worstCpu = 0;
    for (const std::string& identify : support::demoLectures()) {
        support::useDemoLecture(identify);
        for (int kind = 1; kind <= 3; ++kind) {
            TopicManage* data = TopicManage::getInstance();
            data->contentKind = kind;
            TopicLayer* host = support::openTopicHost();
            for (int i = 0; i < data->getTopicCount(); ++i) {
                const double ms = opening.time([&] {
                    host->selectTopic(i);
                    Director::getInstance()->mainLoop(1 / 60.f);
                });
                if (ms > worst) {
                    worst = ms;
                    worstCpu = opening.cpu.back();
                    worstCode = data->getLayoutModel();
                }
                support::stepFrames(2);
                plain.time([] { Director::getInstance()->mainLoop(1 / 60.f); });
            }
        }
    }

    // 505 shows the most pictures of the drag pages (two pictures, four targets, copies added as it goes).
    support::useDemoLecture("0101010207");
    const int index = support::findTopic(505);
    TopicLayer* host = support::openTopicHost();
    host->selectTopic(index);
    support::stepFrames(5);
    bench::Times still, dragging;
    for (int i = 0; i < 200; ++i) {
        still.time([] { Director::getInstance()->mainLoop(1 / 60.f); });
    }
    auto* page = dynamic_cast<TopicTypeLayer*>(host->getTypeLayer());
    Node* picture = page ? UITools::seekChildByName(page->getRootNode(), "OperImg1") : nullptr;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (picture) {
        Vec2 at = support::worldCenter(picture);
        view->injectTouch(TouchPhase::BEGAN, at);
        for (int i = 0; i < 200; ++i) {
            at = Vec2(200 + (i * 7) % 900, 200 + (i * 3) % 300);
            dragging.time([&] {
                view->injectTouch(TouchPhase::MOVED, at);
                Director::getInstance()->mainLoop(1 / 60.f);
            });
        }
        view->injectTouch(TouchPhase::ENDED, at);
    }
    const std::string opened = "choose a topic to its first frame (" + std::to_string(opening.wall.size()) + ")";
    bench::printTimes(opened.c_str(), loaded, opening, 30);
    std::printf("%-44s %-7s %.2f ms, cpu %.2f ms (code %d), < 30 ms: %s\n", "  worst code", bench::runName(loaded),
                worst, worstCpu, worstCode, worst < 30 ? "met" : "NOT met");
    bench::printTimes("plain frame of the same pages (reference)", loaded, plain, 0);
    bench::printTimes("frame while dragging on 505", loaded, dragging, 8);
    bench::printTimes("frame of 505 without a drag (reference)", loaded, still, 0);
}

} // namespace

int main() {
    support::startHeadless(Size(1280, 720));
    {
        support::ScratchDir scratch;
        support::useResourceRoot(scratch.path());
        std::printf("topic pages at 1280x720 (goals: opening < 30 ms for the worst code, drag frame < 8 ms)\n");
        bench::printMachineLoad("at the start");
        bench::printTimesHeader("measure");
        bench::quietThenLoaded(measure);
        bench::printMachineLoad("at the end");
    }
    support::stopHeadless();
    return 0;
}
