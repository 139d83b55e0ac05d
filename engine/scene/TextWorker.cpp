#include "scene/TextWorker.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "door/FontDoor.h"

namespace engine {

namespace {

struct Queued {
    TextJob job;
    std::weak_ptr<void> owner;
    std::function<void(TextResult&)> done;
};

TextResult work(door::FontFaces& faces, const TextJob& job) {
    TTF_Font* font = job.fontPath.empty() ? nullptr : faces.face(job.fontPath, job.pixelSize);
    if (!font && !job.fallbackFont.empty() && job.fallbackFont != job.fontPath) {
        font = faces.face(job.fallbackFont, job.pixelSize);
    }
    TextResult result;
    if (!font) {
        return result;
    }
    result.fontHeight = static_cast<float>(TTF_FontHeight(font));
    result.block = door::layOutText(font, job.text, job.wrapWidth, job.boxHeight);
    const SDL_Color color{job.color.r, job.color.g, job.color.b, job.color.a};
    result.surface = door::renderText(font, result.block, color, job.align);
    return result;
}

// Lives for the whole run (never destroyed: its thread waits for jobs till the process ends).
class TextWorker {
public:
    void add(Queued queued) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_thread.joinable()) {
                // SDL shares one pixel format record among the surfaces of a format, made by the first of them and
                // freed with the last. Held from here, it is made before the worker starts and never by the worker,
                // so the main thread's surfaces never read one the worker wrote.
                _format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
                _thread = std::thread(&TextWorker::loop, this);
            }
            _jobs.push_back(std::move(queued));
        }
        _wake.notify_one();
    }

private:
    void loop() {
        door::FontFaces faces; // this thread's own
        for (;;) {
            Queued queued;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return !_jobs.empty(); });
                queued = std::move(_jobs.front());
                _jobs.pop_front();
            }
            if (queued.owner.expired()) {
                continue;
            }
            auto result = std::make_shared<TextResult>(work(faces, queued.job));
            Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [result, owner = std::move(queued.owner), done = std::move(queued.done)] {
                    if (!owner.expired()) {
                        done(*result);
                    }
                    if (result->surface) {
                        SDL_FreeSurface(result->surface);
                    }
                });
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Queued> _jobs;
    std::thread _thread;
    SDL_PixelFormat* _format = nullptr;
};

TextWorker& worker() {
    static auto& textWorker = *new TextWorker();
    return textWorker;
}

} // namespace

void layOutAside(TextJob job, std::weak_ptr<void> owner, std::function<void(TextResult&)> done) {
    worker().add({std::move(job), std::move(owner), std::move(done)});
}

} // namespace engine
