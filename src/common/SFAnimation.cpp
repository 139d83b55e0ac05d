/*
 * A singleton node that plays frame animations described in "Animations.plist", whose frames are
 * numbered PNG files in a folder named after the animation. preloadAnimations gathers the names
 * for a kind and requests every frame from the texture cache's asynchronous loader. A loading
 * layer shows until each request has answered, guarded by a generation number. playAnimation
 * builds an AnimationSprite next to a node and runs the frames; onAnimationEnd then removes the
 * sprite, optionally leaving a still, and calls the end callback. playResultAnimation runs one
 * right/wrong feedback at a time and uses a token to ignore late callbacks.
 */
#include "common/SFAnimation.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/StringUtils.h"
#include "common/AnimationSprite.h"
#include "common/AudioManager.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "common/UITools.h"
#include "platform/FileUtils.h"
#include "render/TextureCache.h"
#include "scene/Actions.h"
#include "scene/Scene.h"
#include "ui/LoadingBar.h"

using engine::Node;
using engine::ValueMap;

namespace {

SFAnimation* s_instance = nullptr;

constexpr int kOverlayZOrder = 105;
// Tag of the still picture left behind when an animation ends without clearing.
constexpr int kStillImageTag = 10086;
// How far past "Frames" the frame search goes on when numbers are missing.
constexpr int kMissingFrameAllowance = 64;

const engine::Value& entry(const ValueMap& map, const char* key) {
    return engine::valueOrNull(map, key);
}

// Adds the name under key unless it is empty, so absent entries leave no blank names.
void appendIfSet(std::vector<std::string>& names, const ValueMap& map, const char* key) {
    std::string name = entry(map, key).asString();
    if (!name.empty()) {
        names.push_back(std::move(name));
    }
}

} // namespace

SFAnimation* SFAnimation::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) SFAnimation();
        if (s_instance) {
            s_instance->init();
        }
    }
    return s_instance;
}

bool SFAnimation::init() {
    if (!Node::init()) {
        return false;
    }
    loadingLayer = nullptr;
    loadingBar = nullptr;
    resultBusy = false;
    return true;
}

// ---- Descriptions and frame files

ValueMap SFAnimation::getAnimationInfo(const std::string& name) const {
    return PlistManager::getInstance()->getValueMap("Animations.plist", FileManager::getFileName(name));
}

std::vector<std::string> SFAnimation::getFrameFiles(const std::string& name) const {
    return getFrameFiles(name, getAnimationInfo(name));
}

// Frame files are "<name>/<base><n>.png", with n counting from 1 and base the file-name part of
// name. Missing numbers are skipped, and the search goes on until it has Frames files or passes
// Frames plus the allowance. With Frames 10 and file 6 missing, it checks 1 to 11 and returns 10
// files. The list holds only files that exist, so positions in it are not file numbers.
std::vector<std::string> SFAnimation::getFrameFiles(const std::string& name, const ValueMap& info) const {
    std::vector<std::string> files;
    if (info.empty()) {
        return files;
    }
    // With Frames at zero or below no search runs, and the empty list comes back without a log.
    const int frames = entry(info, "Frames").asInt();
    const std::string base = FileManager::getFileName(name);
    engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    for (int n = 1; static_cast<int>(files.size()) < frames && n <= frames + kMissingFrameAllowance; ++n) {
        std::string file = engine::StringUtils::format("%s/%s%d.png", name.c_str(), base.c_str(), n);
        if (fileUtils->isFileExist(file)) {
            files.push_back(std::move(file));
        }
    }
    if (static_cast<int>(files.size()) < frames) {
        engine::log("error animation frames: %s %d of %d", name.c_str(), static_cast<int>(files.size()), frames);
    }
    return files;
}

// One stored callback per name, found by a linear scan; a second call for the same name replaces
// it.
void SFAnimation::setAnimationCallback(const std::string& name, const Callback& onEnd) {
    for (auto& stored : animationCallbacks) {
        if (stored.first == name) {
            stored.second = onEnd;
            return;
        }
    }
    animationCallbacks.emplace_back(name, onEnd);
}

SFAnimation::Callback SFAnimation::getAnimationCallback(const std::string& name) const {
    for (const auto& stored : animationCallbacks) {
        if (stored.first == name) {
            return stored.second;
        }
    }
    return nullptr;
}

// ---- Preload

void SFAnimation::preloadAnimations(const std::string& kind, const Callback& done) {
    // The new generation makes textures still arriving for an earlier preload count for nothing.
    // Its done callback is replaced, so it never runs.
    preloadDone = done;
    ++preloadGeneration;
    preloading = true;
    showLoadingLayer();
    // Only these kinds read the current lecture's package.
    std::string topicPlist, topicAniFolder;
    if (kind == "Subject" || kind == "Game") {
        topicPlist = FileManager::getInstance()->getTopicPlistPath();
        topicAniFolder = FileManager::getInstance()->getTopicAniPath();
    }
    loadAnimationList(getPreloadList(kind, topicPlist, topicAniFolder));
}

// Game takes only the topic's game animations. Any other kind takes the names listed under it in
// "Perload.plist", and Subject adds the topic's subject animations.
std::vector<std::string> SFAnimation::getPreloadList(const std::string& kind, const std::string& topicPlist,
                                                     const std::string& topicAniFolder) const {
    std::vector<std::string> names;
    if (kind == "Game") {
        getGameAnimations(names, topicPlist);
        return names;
    }
    for (const engine::Value& name : PlistManager::getInstance()->getValueVector("Perload.plist", kind)) {
        names.push_back(name.asString());
    }
    if (kind == "Subject") {
        getSubjectAnimations(names, topicPlist, topicAniFolder);
    }
    return names;
}

void SFAnimation::getSubjectAnimations(std::vector<std::string>& names, const std::string& topicPlist,
                                       const std::string& topicAniFolder) const {
    const ValueMap subject = PlistManager::getInstance()->getValueMap(topicPlist, "Subject");
    // The topic's subject groups are keyed "1" to "3". Each item may name celebrate, right and
    // wrong animations, and lists content animations relative to the topic's animation folder.
    for (const char* key : {"1", "2", "3"}) {
        for (const engine::Value& item : entry(subject, key).asValueVector()) {
            const ValueMap& animations = entry(item.asValueMap(), "Animations").asValueMap();
            appendIfSet(names, animations, "Celebrate");
            appendIfSet(names, animations, "Right");
            appendIfSet(names, animations, "Wrong");
            for (const engine::Value& content : entry(animations, "Contents").asValueVector()) {
                names.push_back(topicAniFolder + content.asString());
            }
        }
    }
}

void SFAnimation::getGameAnimations(std::vector<std::string>& names, const std::string& topicPlist) const {
    const ValueMap game = PlistManager::getInstance()->getValueMap(topicPlist, "Game");
    const ValueMap& animations = entry(game, "Animations").asValueMap();
    appendIfSet(names, animations, "Celebrate");
    appendIfSet(names, animations, "Effect");
}

void SFAnimation::loadAnimationList(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& name : names) {
        // Empty names and names without a description are skipped; the latter are logged.
        if (name.empty()) {
            continue;
        }
        const ValueMap info = getAnimationInfo(name);
        if (info.empty()) {
            engine::log("error animation: %s", name.c_str());
            continue;
        }
        std::vector<std::string> frames = getFrameFiles(name, info);
        files.insert(files.end(), frames.begin(), frames.end());
    }
    // Count what is requested, not "Frames": a short folder must not keep the preload open. The total is known
    // before the first request, so pictures already cached (reported inside the request) cannot end it early.
    loadedCount = 0;
    totalFrames = static_cast<int>(files.size());
    // With nothing to load the preload ends at once, so done runs before preloadAnimations
    // returns.
    if (totalFrames == 0) {
        finishPreload();
        return;
    }
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const uint64_t generation = preloadGeneration;
    for (const std::string& file : files) {
        // Each callback carries this preload's generation, so onTextureLoaded can tell it from a
        // later preload's.
        cache->addImageAsync(file, [this, generation](engine::Texture2D*) { onTextureLoaded(generation); });
    }
}

void SFAnimation::showLoadingLayer() {
    // A layer still in a scene is reused; one that has left its scene is released and rebuilt in
    // the running scene.
    if (loadingLayer && loadingLayer->getParent()) {
        return;
    }
    if (loadingLayer) {
        loadingLayer->release();
        loadingLayer = nullptr;
        loadingBar = nullptr;
    }
    Node* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("error loading layer: no running scene");
        return;
    }
    loadingLayer = UITools::createCsbNode("LoadingLayer.csb");
    if (!loadingLayer) {
        return;
    }
    // Retained on top of the scene's reference, which is why both this method and finishPreload
    // release it.
    loadingLayer->retain();
    scene->addChild(loadingLayer, kOverlayZOrder);
    UITools::showClientBackground(loadingLayer);
    if (Node* background = UITools::seekChildByName(loadingLayer, "Img_LoadingBg")) {
        background->setPositionY(background->getPositionY() - GDataManager::getInstance()->screenOffsetY);
    }
    loadingBar = dynamic_cast<engine::ui::LoadingBar*>(UITools::seekChildByName(loadingLayer, "LoadingBar"));
    if (loadingBar) {
        loadingBar->setPercent(0.f);
    }
}

void SFAnimation::onTextureLoaded(uint64_t generation) {
    if (!preloading || generation != preloadGeneration) {
        return;
    }
    ++loadedCount;
    if (loadingBar) {
        // Progress is the share of requests answered: 30 of 40 gives 75%, capped at 100.
        loadingBar->setPercent(std::min(static_cast<float>(loadedCount) / totalFrames * 100.f, 100.f));
    }
    if (loadedCount >= totalFrames) {
        finishPreload();
    }
}

void SFAnimation::finishPreload() {
    preloading = false;
    loadingBar = nullptr;
    if (loadingLayer) {
        loadingLayer->removeFromParentAndCleanup(true);
        loadingLayer->release();
        loadingLayer = nullptr;
    }
    // done is taken out and cleared before it runs. A done that starts a new preload therefore
    // keeps its new callback instead of having it cleared afterwards.
    Callback done = std::move(preloadDone);
    preloadDone = nullptr;
    if (done) {
        done();
    }
}

// ---- Play

engine::Sprite* SFAnimation::playAnimation(Node* posNode, const std::string& name, bool clearAtEnd,
                                           const Callback& onEnd, bool withMask, int firstFrame, int lastFrame,
                                           const engine::Vec2& pos) {
    bool played = false;
    AnimationSprite* sprite =
        startAnimation(posNode, name, clearAtEnd, onEnd, withMask, firstFrame, lastFrame, pos, played);
    return played ? sprite : nullptr;
}

engine::Sprite* SFAnimation::playAnimationAtNode(Node* posNode, const std::string& name, bool clearAtEnd,
                                                 const Callback& onEnd, bool withMask, int firstFrame, int lastFrame) {
    // posNode's position is in its parent's space, which is where the sprite is added.
    const engine::Vec2 pos = posNode ? posNode->getPosition() : engine::Vec2::ZERO;
    return playAnimation(posNode, name, clearAtEnd, onEnd, withMask, firstFrame, lastFrame, pos);
}

AnimationSprite* SFAnimation::startAnimation(Node* posNode, const std::string& name, bool clearAtEnd,
                                             const Callback& onEnd, bool withMask, int firstFrame, int lastFrame,
                                             const engine::Vec2& pos, bool& played) {
    played = false;
    // The callback is stored under name even when the start fails.
    setAnimationCallback(name, onEnd);
    // The sprite goes into posNode's parent, not into posNode. A null or parentless posNode ends
    // the play with only a deferred callback.
    Node* parent = posNode ? posNode->getParent() : nullptr;
    const ValueMap info = getAnimationInfo(name);
    if (info.empty()) {
        engine::log("error animation: %s", name.c_str());
        return endLater(parent, onEnd);
    }
    const std::vector<std::string> files = getFrameFiles(name, info);
    if (files.empty() || !parent) {
        engine::log("error animation play: %s", name.c_str());
        return endLater(parent, onEnd);
    }

    const int count = static_cast<int>(files.size());
    int first = entry(info, "Begin").asInt();
    int last = count;
    // An explicit range needs both ends non-zero; otherwise the frames run from "Begin" to the
    // last file found.
    if (firstFrame != 0 && lastFrame != 0) {
        first = firstFrame;
        last = lastFrame;
    }
    // Both ends are positions in the found list, clamped to 1..count with first not past last.
    // With count 12, range 15..20 gives 12..12, one frame, and Begin 0 gives 1..12.
    last = std::clamp(last, 1, count);
    first = std::clamp(first, 1, last);

    engine::Animation* animation = engine::Animation::create();
    for (int i = first; i <= last; ++i) {
        animation->addSpriteFrameWithFile(files[i - 1]);
    }
    animation->setDelayPerUnit(entry(info, "Delay").asFloat());
    animation->setLoops(entry(info, "Loop").asInt());
    // Delay per frame and loop count come from the description; the original frame is restored
    // when the animation stops.
    animation->setRestoreOriginalFrame(true);

    AnimationSprite* sprite = AnimationSprite::create(files[first - 1]);
    if (!sprite) {
        return endLater(parent, onEnd);
    }
    if (withMask) {
        // The mask is the "Panel1" panel of "Panels.csb", shown, added to the parent at the
        // overlay order and then handed to the sprite.
        if (Node* mask = UITools::createCsbNode("Panels.csb")) {
            if (Node* panel = UITools::seekChildByName(mask, "Panel1")) {
                panel->setVisible(true);
            }
            parent->addChild(mask, kOverlayZOrder);
            sprite->setMask(mask);
        }
    }
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    sprite->setScale(engine::Director::getInstance()->getContentScaleFactor());
    sprite->setPosition(pos);
    auto* atEnd = engine::CallFunc::create(
        [this, sprite, clearAtEnd, name, onEnd] { onAnimationEnd(sprite, clearAtEnd, name, onEnd); });
    // The end call runs after the Animate as part of the sprite's own sequence. Removing the
    // sprite with cleanup before then stops the sequence and drops the call.
    sprite->runAction(engine::Sequence::create(engine::Animate::create(animation), atEnd, nullptr));
    parent->addChild(sprite, kOverlayZOrder);
    played = true;
    return sprite;
}

// Defers onEnd so it never runs inside the play call itself.
AnimationSprite* SFAnimation::endLater(Node* parent, const Callback& onEnd) {
    if (!parent) {
        // Nothing to tie the call to: it runs on the next frame whatever happens.
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([onEnd] {
            if (onEnd) {
                onEnd();
            }
        });
        return nullptr;
    }
    // Like a real animation, the call is dropped when the parent goes first.
    AnimationSprite* standIn = AnimationSprite::create("");
    if (!standIn) {
        return nullptr;
    }
    standIn->setVisible(false);
    standIn->runAction(engine::CallFunc::create([this, standIn, onEnd] { onAnimationEnd(standIn, true, "", onEnd); }));
    parent->addChild(standIn);
    return standIn;
}

void SFAnimation::onAnimationEnd(AnimationSprite* sprite, bool clearAtEnd, const std::string& name,
                                 const Callback& onEnd) {
    Node* parent = sprite->getParent();
    // Without clearing, a still of the final frame is left at the sprite's place. It is first
    // "<name>/<base><Frames>.png" (Frames 12 gives base12.png), or the last frame file found when
    // that file is missing.
    if (!clearAtEnd && parent) {
        const ValueMap info = getAnimationInfo(name);
        const std::string base = FileManager::getFileName(name);
        std::string still = engine::StringUtils::format("%s/%s%s.png", name.c_str(), base.c_str(),
                                                        entry(info, "Frames").asString().c_str());
        if (!engine::FileUtils::getInstance()->isFileExist(still)) {
            const std::vector<std::string> files = getFrameFiles(name, info);
            still = files.empty() ? std::string() : files.back();
        }
        if (engine::Sprite* image = still.empty() ? nullptr : engine::Sprite::create(still)) {
            image->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            image->setScale(engine::Director::getInstance()->getContentScaleFactor());
            image->setPosition(sprite->getPosition());
            image->setTag(kStillImageTag);
            parent->addChild(image);
        }
    }
    // The sprite is removed before onEnd runs, so onEnd already finds it out of its parent.
    sprite->finish();
    sprite->removeFromParentAndCleanup(true);
    if (onEnd) {
        Callback callback = onEnd;
        callback();
    }
}

// ---- Right/wrong feedback

void SFAnimation::playResultAnimation(bool right, const Callback& done) {
    // While a feedback runs, further calls are ignored and their done never runs.
    if (resultBusy) {
        return;
    }
    resultBusy = true;
    resultDone = done;
    // Each run gets a new token; the end and gone callbacks compare it, so those of an earlier run
    // change nothing.
    const uint64_t token = ++resultToken;
    const std::string name = right ? "RightCommon" : "WrongCommon";

    // The centre node only gives the parent and the place; it is not kept.
    Node* centre = UITools::createCenterNode(nullptr);
    const engine::Vec2 pos = centre->getPosition();
    bool played = false;
    AnimationSprite* sprite = startAnimation(
        centre, name, true, [this, token] { onResultEnd(token); }, true, 0, 0, pos, played);
    centre->removeFromParentAndCleanup(true);
    if (sprite) {
        sprite->setOnGone([this, token] { onResultGone(token); });
    }
    AudioManager::getInstance()->playVoice(right ? "RightCommon.mp3" : "WrongCommon.mp3", nullptr, false);
}

void SFAnimation::onResultEnd(uint64_t token) {
    // Also requires busy, so an end arriving after onResultGone has already closed the run calls
    // no done.
    if (token != resultToken || !resultBusy) {
        return;
    }
    resultBusy = false;
    // done is taken out after busy is cleared, so it may start the next feedback.
    Callback done = std::move(resultDone);
    resultDone = nullptr;
    if (done) {
        done();
    }
}

void SFAnimation::onResultGone(uint64_t token) {
    if (token != resultToken) {
        return;
    }
    // Clears busy and drops done without calling it, so the next feedback can start.
    resultBusy = false;
    resultDone = nullptr;
}
