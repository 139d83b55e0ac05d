/*
 * Shared helpers for loaded layouts: loading with screen adaptation, breadth-first lookup by name
 * or tag, click wiring with a sound and an optional press effect, and builders for head items,
 * course buttons and lecture buttons. createCsbNode loads a layout and, except for three listed
 * files, shifts its top children by the screen offset and stretches its Panel nodes to the window.
 * Most helpers find widgets through seekChildByName, so a name lookup returns the shallowest
 * match. The icons of a course button are decoded asynchronously and applied together once every
 * request has answered.
 */
#include "common/UITools.h"

#include <array>
#include <deque>
#include <memory>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/ClassroomRecords.h"
#include "common/CoursewareData.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "layout/CSLoader.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Actions.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using engine::Node;

namespace UITools {

namespace {

// Set while one click handler of addClickListener runs.
bool s_clickBusy = false;
// Marks the press-effect sequence, so the widget ignores clicks until its callback has run.
constexpr int kPressEffectTag = 0x7e55;

// These three layouts are returned as loaded, without the shift and stretching of adaptCsbNode.
bool isExemptFromAdaptation(const std::string& file) {
    return file == "LectureBtn.csb" || file == "Head1.csb" || file == "Head2.csb";
}

// root is tested first, then its descendants level by level, so the shallowest match wins and,
// among siblings, the earlier child.
template <class Match> Node* seekBreadthFirst(Node* root, Match matches) {
    if (!root) {
        return nullptr;
    }
    if (matches(root)) {
        return root;
    }
    std::deque<Node*> queue(root->getChildren().begin(), root->getChildren().end());
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        if (matches(node)) {
            return node;
        }
        queue.insert(queue.end(), node->getChildren().begin(), node->getChildren().end());
    }
    return nullptr;
}

// Each sub-widget is optional. The frame picture is frameFormat filled with the pupil's group, and
// the item's tag becomes the pupil id, so seekChildByTag can find it.
Node* makeHeadItem(const std::string& layout, const char* frameFormat, const StudentRecord& pupil) {
    Node* item = createCsbNode(layout);
    if (!item) {
        return nullptr;
    }
    item->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    if (auto* head = seekWidget<engine::ui::ImageView>(item, "HeadImg", layout.c_str())) {
        head->loadTexture(pupil.headImage);
    }
    if (auto* frame = seekWidget<engine::ui::ImageView>(item, "IconFrame", layout.c_str())) {
        frame->loadTexture(engine::StringUtils::format(frameFormat, pupil.group));
    }
    if (auto* name = seekWidget<engine::ui::Text>(item, "NameText", layout.c_str())) {
        name->setString(pupil.name);
    }
    item->setTag(pupil.id);
    return item;
}

// The icons of one course button, decoded on the texture cache's worker at the size icons are kept; the button
// shows the layout's look till all have answered, then takes them, sized to the normal one in pixels. The button
// and the icons that came are held meanwhile, so none goes with a screen change and is decoded again here.
struct IconLoad {
    // The button is retained for the whole load and released in the destructor when the last
    // shared owner goes.
    IconLoad(engine::ui::Button* button, std::array<std::string, 3> files) : button(button), files(std::move(files)) {
        button->retain();
    }
    ~IconLoad() {
        for (engine::Texture2D* texture : textures) {
            if (texture) {
                texture->release();
            }
        }
        button->release();
    }
    IconLoad(const IconLoad&) = delete;
    IconLoad& operator=(const IconLoad&) = delete;

    void arrive(size_t index, engine::Texture2D* texture) {
        // A null texture still counts as an answer; only real ones are retained and later
        // released.
        if (texture) {
            texture->retain();
        }
        textures[index] = texture;
        answered();
    }
    // Shows the icons once every answer is in.
    void answered() {
        // waiting starts at 1 for the loop in loadIcons, and each request adds one. With two files
        // requested it reaches 3, and the third decrement, whichever comes last, applies the
        // icons.
        if (--waiting > 0) {
            return;
        }
        button->loadTextures(files[0], files[1], files[2]);
        if (textures[0]) {
            // The button is sized to the normal icon's pixels only when that icon arrived.
            button->setContentSize(textures[0]->getContentSizeInPixels());
        }
    }

    size_t waiting = 1; // the asking loop's own, so that answers given inside it cannot finish early
    engine::ui::Button* button;
    std::array<std::string, 3> files;
    std::array<engine::Texture2D*, 3> textures{};
};

void loadIcons(engine::ui::Button* button, const std::array<std::string, 3>& files) {
    // Shared ownership lets each pending callback keep the state alive; it is destroyed after the
    // last callback has run.
    auto load = std::make_shared<IconLoad>(button, files);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (size_t i = 0; i < files.size(); ++i) {
        // Empty names, or every name when there is no texture cache, are not requested.
        if (files[i].empty() || !cache) {
            continue;
        }
        ++load->waiting;
        cache->addImageAsync(
            files[i], [load, i](engine::Texture2D* texture) { load->arrive(i, texture); },
            engine::limits::kSmallPictureSide, engine::limits::kSmallPictureKeptSide);
    }
    // Drops the loop's own count. If no request was made, or every callback already ran, this call
    // applies the icons.
    load->answered();
}

} // namespace

Node* createCsbNode(const std::string& file, const std::vector<std::string>& requiredNames) {
    Node* root = engine::CSLoader::createNode(file, requiredNames);
    // A layout that fails to load is logged, and null is returned.
    if (!root) {
        engine::log("error layout: %s", file.c_str());
        return nullptr;
    }
    if (!isExemptFromAdaptation(file)) {
        adaptCsbNode(root);
    }
    return root;
}

void adaptCsbNode(Node* root) {
    if (!root) {
        return;
    }
    const float offsetY = GDataManager::getInstance()->screenOffsetY;
    // Only direct children are shifted; deeper nodes move with their parents.
    for (Node* child : root->getChildren()) {
        child->setPositionY(child->getPositionY() + offsetY);
    }
    const engine::Size winSize = engine::Director::getInstance()->getWinSize();
    // Panel1, Panel2, ... are set to cover the window from its origin, up to the first missing
    // number.
    for (int n = 1;; ++n) {
        Node* panel = seekChildByName(root, engine::StringUtils::format("Panel%d", n));
        if (!panel) {
            break;
        }
        panel->setAnchorPoint(engine::Vec2::ZERO);
        panel->setPosition(engine::Vec2::ZERO);
        panel->setContentSize(winSize);
    }
    // The return button is moved to the window top after the shift.
    if (Node* back = seekChildByName(root, "Btn_Return")) {
        back->setPositionY(winSize.height);
    }
}

Node* seekChildByName(Node* root, const std::string& name) {
    return seekBreadthFirst(root, [&name](Node* node) { return node->getName() == name; });
}

Node* seekChildByTag(Node* root, int tag) {
    return seekBreadthFirst(root, [tag](Node* node) { return node->getTag() == tag; });
}

void seekChildrenByPrefix(std::vector<Node*>& out, Node* root, const std::string& prefix) {
    // out is cleared first and filled with prefix1, prefix2, ... up to the first missing number,
    // so a gap ends the list.
    out.clear();
    for (int n = 1;; ++n) {
        Node* node = seekChildByName(root, engine::StringUtils::format("%s%d", prefix.c_str(), n));
        if (!node) {
            return;
        }
        out.push_back(node);
    }
}

engine::ui::Widget* addClickListener(Node* root, const ClickCallback& callback, bool withEffect,
                                     const std::string& soundFile, const std::string& widgetName) {
    // Returns null when the name is missing or the node is not a widget; no listener is added
    // then.
    auto* widget = dynamic_cast<engine::ui::Widget*>(seekChildByName(root, widgetName));
    if (!widget) {
        return nullptr;
    }
    widget->addClickEventListener([callback, withEffect, soundFile, widget](engine::Ref*) {
        // With the effect, a click while the press sequence still runs is ignored.
        if (withEffect && widget->getActionByTag(kPressEffectTag)) {
            // Still pressed: the release of this ignored click must not undo the look.
            widget->setHighlighted(true);
            return;
        }
        // s_clickBusy blocks a click handled while another handler is running, for example one
        // raised from inside a callback.
        if (s_clickBusy) {
            return;
        }
        s_clickBusy = true;
        AudioManager::getInstance()->playVoice(soundFile, nullptr, false);
        // With the effect, the callback waits for the 0.3 s scale, so it runs after s_clickBusy is
        // cleared; without it, the callback runs inside the busy window.
        if (withEffect) {
            auto* callLater = engine::CallFunc::create([callback] {
                if (callback) {
                    callback();
                }
            });
            auto* press = engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.02f), callLater, nullptr);
            press->setTag(kPressEffectTag);
            widget->runAction(press);
            widget->setHighlighted(true);
        } else if (callback) {
            callback();
        }
        s_clickBusy = false;
    });
    return widget;
}

Node* createHeadItem(const StudentRecord& pupil) {
    return makeHeadItem("Head1.csb", "HeadImage/HeadFrame1%d.png", pupil);
}

Node* createHeadItem2(const StudentRecord& pupil) {
    return makeHeadItem("Head2.csb", "HeadImage/HeadFrame2%d.png", pupil);
}

Node* addHeadItemListener(const StudentRecord& pupil, const ClickCallback& callback) {
    Node* item = createHeadItem(pupil);
    if (!item) {
        return nullptr;
    }
    // Touch is switched on for the frame so its listener receives clicks; without a frame, the
    // item is returned with no listener.
    if (auto* frame = dynamic_cast<engine::ui::Widget*>(seekChildByName(item, "IconFrame"))) {
        frame->setTouchEnabled(true);
        frame->addClickEventListener([callback](engine::Ref*) {
            if (callback) {
                callback();
            }
        });
    }
    return item;
}

engine::ui::Button* createCourseButton(Node* parent, const std::string& normal, const std::string& selected,
                                       const std::string& disabled) {
    Node* root = createCsbNode("CourseBtn.csb");
    if (!root) {
        return nullptr;
    }
    if (parent) {
        parent->addChild(root);
    }
    auto* button = seekWidget<engine::ui::Button>(root, "Btn_Course", "CourseBtn.csb");
    if (!button) {
        return nullptr;
    }
    // The icons load asynchronously, so the returned button keeps the layout's own look until they
    // are applied.
    loadIcons(button, {normal, selected, disabled});
    return button;
}

engine::ui::Button* createLectureButton(Node* parent, const CoursewareData& courseware, const engine::Vec2& position) {
    Node* root = createCsbNode("LectureBtn.csb");
    if (!root) {
        return nullptr;
    }
    root->setPosition(position);
    // The root's tag comes from the courseware's Identify, so the whole button can be found with
    // seekChildByTag.
    root->setTag(CoursewareData::identifyTag(courseware.Identify));
    if (parent) {
        parent->addChild(root);
    }
    auto* button = seekWidget<engine::ui::Button>(root, "LectBtn", "LectureBtn.csb");
    if (!button) {
        return nullptr;
    }
    const char* mark = nullptr;
    // State 5 also dims the button. Other states show no marker.
    switch (courseware.state) {
    case 5:
        button->setBright(false);
        mark = "Img_Download";
        break;
    case 4:
        mark = "Img_New";
        break;
    case 2:
    case 3:
        mark = "Loading";
        break;
    default:
        break;
    }
    if (mark) {
        if (Node* node = seekChildByName(root, mark)) {
            node->setVisible(true);
        }
    }
    return button;
}

Node* createCenterNode(Node* parent) {
    Node* node = Node::create();
    const engine::Size winSize = engine::Director::getInstance()->getWinSize();
    node->setPosition(winSize.width / 2, winSize.height / 2);
    // Without a parent the running scene is used. With neither, the node is returned unattached
    // and the case is logged.
    if (!parent) {
        parent = engine::Director::getInstance()->getRunningScene();
    }
    if (parent) {
        parent->addChild(node);
    } else {
        engine::log("error centre node: no parent");
    }
    return node;
}

void removeSelf(Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

void showClientBackground(Node* root) {
    const std::string clientId = PlistManager::getInstance()->getString("Configs.plist", "ClientId");
    // ClientId is appended to "Img_Bg" to choose the background to show; the others keep their
    // layout visibility.
    if (Node* background = seekChildByName(root, engine::StringUtils::format("Img_Bg%s", clientId.c_str()))) {
        background->setVisible(true);
    }
}

} // namespace UITools
