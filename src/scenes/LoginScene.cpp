// Index of this file:
// [SECTION] Small helpers
// [SECTION] Making the screen
// [SECTION] The institution logo
// [SECTION] Account fields and the on-screen keyboard
// [SECTION] The login press and its chain
// [SECTION] The download phases and the end of the login

#include "scenes/LoginScene.h"

#include <cmath>
#include <functional>
#include <memory>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/ExitApp.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/JsonManager.h"
#include "common/KeyBordLayer.h"
#include "common/PlatformFunc.h"
#include "common/PlistManager.h"
#include "common/SFAnimation.h"
#include "common/UITools.h"
#include "lesson/DownloadLayer.h"
#include "lesson/UnsentResults.h"
#include "net/BackManager.h"
#include "net/HttpManager.h"
#include "net/SqManager.h"
#include "platform/FileUtils.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Actions.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scenes/CourseIconFetch.h"
#include "scenes/CourseScene.h"
#include "scenes/InterfacePackFetch.h"
#include "scenes/SceneWidgets.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using engine::Director;
using engine::Node;
using engine::Vec2;
using engine::ui::TextField;

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Small helpers
//----------------------------------------------------------------------------------------------------------------------

namespace {

// The fields and the login and exit buttons sit at 100, above the keyboard at 99 in the same
// client panel.
constexpr int kFrontZOrder = 100;
constexpr int kKeyboardZOrder = 99;
// Download overlays and the logo sit at 105, above the front widgets.
constexpr int kOverlayZOrder = 105;
constexpr int kLogoZOrder = 105;
// The logo is drawn this many points wide, whatever its picture's size.
constexpr float kLogoWidth = 220.f;
// The cursor is cut from this picture as a strip 2 wide and as tall as the field.
constexpr const char* kCursorImage = "Common/Image_Cursor.png";

// The scene whose callback BackManager holds; a scene that goes clears it only while it is its own.
const LoginScene* s_logoOwner = nullptr;

// The three icon addresses that course types and subjects both carry.
template <class Record> void readIcons(const rapidjson::Value& item, Record& record) {
    JsonManager* json = JsonManager::getInstance();
    record.iconNormal = json->getString(item, "iconNormal");
    record.iconSelected = json->getString(item, "iconSelected");
    record.iconLocked = json->getString(item, "iconLocked");
}

// The text as the field shows it: the mask repeated for a password.
float shownTextWidth(TextField* field) {
    // Empty text has width 0, so the cursor sits at the field's left edge.
    const std::string& text = field->getString();
    if (text.empty()) {
        return 0.f;
    }
    engine::Label* label = engine::Label::create(text, field->getFontName(), static_cast<float>(field->getFontSize()));
    if (!label) {
        return 0.f;
    }
    if (field->isPasswordEnabled()) {
        // In a password field each character is drawn as the mask, so the width follows the shown
        // mask, not the typed text.
        label->setMaskCharacter(field->getPasswordStyleText());
    }
    return label->getContentSize().width;
}

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Making the screen
//----------------------------------------------------------------------------------------------------------------------

LoginScene::~LoginScene() {
    // cursorBlink was retained when the cursor was made; this is its only release.
    if (cursorBlink) {
        cursorBlink->release();
        cursorBlink = nullptr;
    }
    // BackManager's callback is cleared only while this scene is the one that set it; a newer
    // LoginScene that took the slot keeps its own.
    if (s_logoOwner == this) {
        BackManager::getInstance()->logoCallback = nullptr;
        s_logoOwner = nullptr;
    }
}

bool LoginScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    // Background music starts at init, before the data and resources are set up.
    AudioManager::getInstance()->playBackgroundMusic();
    cursor = nullptr;
    cursorBlink = nullptr;
    return true;
}

void LoginScene::initData() {
    GDataManager* data = GDataManager::getInstance();
    // The course types are emptied, so the catalogue is rebuilt by this login's getCourseIcon
    // reply.
    data->runMode = 2;
    data->courseTypes.clear();
    clientPanel = nullptr;
    exitButton = nullptr;
    keyboard = nullptr;
    pendingUIHash.clear();
    pendingUIPath.clear();
    // With no chain running and no awaited request, the first press always goes through.
    loginChainRunning = false;
    awaitedRequest.clear();
}

void LoginScene::initRes() {
    // A pack's layout without the fields and the button gives way to the program's own: the login always works.
    Node* root = UITools::createCsbNode("LoginScene.csb", {"UserName", "PassWord", "Btn_Login"});
    if (!root) {
        return;
    }
    addChild(root);

    // Every later lookup is under the client panel; without it the scene has no fields, buttons or
    // version text.
    clientPanel = SceneWidgets::showClientPanel(root);
    if (!clientPanel) {
        return;
    }

    auto bindField = [this](const char* name) -> TextField* {
        auto* field = SceneWidgets::find<TextField>(clientPanel, name);
        if (field) {
            field->setTouchEnabled(true);
            field->setLocalZOrder(kFrontZOrder);
            field->addEventListener(
                life.guard([this](engine::Ref* sender, TextField::EventType type) { onTextFieldEvent(sender, type); }));
        }
        return field;
    };
    // Either field may be null if missing; requestLogin then sends an empty string for it.
    userNameField = bindField("UserName");
    passWordField = bindField("PassWord");

    if (auto* login =
            SceneWidgets::bindClick(clientPanel, "Btn_Login", life.guard([this] { onLoginClicked(nullptr); }), true)) {
        login->setLocalZOrder(kFrontZOrder);
    }
    bindExitButton();

    if (auto* version = SceneWidgets::find<engine::ui::Text>(clientPanel, "Text_Version")) {
        std::string text = PlatformFunc::getInstance()->getVersionString();
        // The test domain puts "Test" in front of the version string.
        if (PlistManager::getInstance()->getString("Configs.plist", "DomainType") == "DomainTest") {
            text = "Test" + text;
        }
        version->setString(text);
        // The layout raised it with the panel; the version stays at the bottom edge.
        version->setPositionY(version->getPositionY() - GDataManager::getInstance()->screenOffsetY);
    }
}

void LoginScene::screenAdaptation() {
    if (!clientPanel) {
        return;
    }
    // An exit button missing after initRes is looked up again; if it is still missing, nothing is
    // placed.
    if (!exitButton && !bindExitButton()) {
        return;
    }
    const engine::Size window = Director::getInstance()->getWinSize();
    // Puts the exit button at the window's top-right corner in scene coordinates, even when the
    // client panel was raised.
    placeAtScenePoint(exitButton, Vec2(window.width, window.height));
}

void LoginScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    // The "Login" animations are preloaded, then placed by onLoginAnimationsLoaded through a
    // guarded callback.
    SFAnimation::getInstance()->preloadAnimations("Login", life.guard([this] { onLoginAnimationsLoaded(); }));
    // Registered before the first showing, so a logo BackManager loads later (as after the login
    // reply) is shown through this callback.
    BackManager::getInstance()->logoCallback = life.guard([this] { showInstitutionLogo(); });
    s_logoOwner = this;
    // Showing can be repeated: it runs now, again after the animations and again on each callback.
    showInstitutionLogo();
    SqManager::getInstance()->initCoursewareTable();
    BackManager::getInstance()->removeUnusedFiles();
    BackManager::getInstance()->checkVersion();
}

void LoginScene::onLoginAnimationsLoaded() {
    const engine::ValueVector names = PlistManager::getInstance()->getValueVector("Perload.plist", "Login");
    // The i-th name of "Login" in "Perload.plist" plays at "AniPos" i+1, e.g. the first at
    // "AniPos1"; the loop ends if the client panel is null.
    for (size_t i = 0; i < names.size() && clientPanel; ++i) {
        Node* position =
            SceneWidgets::find(clientPanel, engine::StringUtils::format("AniPos%d", static_cast<int>(i + 1)));
        if (!position) {
            continue;
        }
        engine::Sprite* sprite =
            SFAnimation::getInstance()->playAnimationAtNode(position, names[i].asString(), true, nullptr, false, 0, 0);
        if (sprite) {
            // The first three lie behind the layout's front widgets, the later ones before them.
            sprite->setLocalZOrder(sprite->getLocalZOrder() + (i < 3 ? -1 : 1));
        }
    }
    showInstitutionLogo();
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The institution logo
//----------------------------------------------------------------------------------------------------------------------

void LoginScene::showInstitutionLogo() {
    if (!clientPanel) {
        return;
    }
    auto* logo = SceneWidgets::find<engine::ui::ImageView>(clientPanel, "Img_Logo");
    if (!logo) {
        return;
    }
    // The stored name is joined to the network resource path; an empty name gives no path and
    // leaves the layout's picture.
    const std::string name = SqManager::getInstance()->getBaseData("InstitutionLogo");
    const std::string path = name.empty() ? "" : FileManager::getInstance()->getNetResPath() + name;
    // Only an existing file is loaded; a named file that is missing is only logged.
    if (!path.empty() && engine::FileUtils::getInstance()->isFileExist(path)) {
        // Decoded and scaled to the size it is drawn on the decoding thread; the layout's picture stays till then.
        Director::getInstance()->getTextureCache()->addImageAsync(
            path, life.guard([this, path](engine::Texture2D* texture) { showLogoPicture(path, texture); }),
            engine::limits::kSmallPictureSide, engine::limits::kSmallPictureKeptSide);
    } else if (!path.empty()) {
        engine::log("institution logo not loadable: %s", path.c_str());
    }
    // Even without a new picture, the logo goes 10 points below the window's top, keeping its
    // world x.
    const float top = Director::getInstance()->getWinSize().height - 10.f;
    placeAtScenePoint(logo, Vec2(logo->getParent()->convertToWorldSpace(logo->getPosition()).x, top));
}

void LoginScene::showLogoPicture(const std::string& path, engine::Texture2D* texture) {
    // The logo is looked up again when the texture arrives; without the panel or "Img_Logo" the
    // load changes nothing.
    auto* logo = clientPanel ? SceneWidgets::find<engine::ui::ImageView>(clientPanel, "Img_Logo") : nullptr;
    if (!logo) {
        return;
    }
    const engine::Size size = texture ? texture->getContentSize() : engine::Size::ZERO;
    // A null texture or a zero-sized one is logged, and the layout's picture is kept.
    if (size.width <= 0.f || size.height <= 0.f) {
        // The layout's picture stays, unscaled.
        engine::log("institution logo not loadable: %s", path.c_str());
        return;
    }
    logo->loadTexture(path);
    logo->setVisible(true);
    logo->ignoreContentAdaptWithSize(false);
    // The content size is the texture size times the content scale factor, so the scale below
    // works on drawn points.
    logo->setContentSize(size * Director::getInstance()->getContentScaleFactor());
    logo->setLocalZOrder(kLogoZOrder);
    // Scales the logo to 220 wide: e.g. a content width of 440 gives a scale of 0.5.
    logo->setScale(kLogoWidth / logo->getContentSize().width);
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Account fields and the on-screen keyboard
//----------------------------------------------------------------------------------------------------------------------

void LoginScene::onTextFieldEvent(engine::Ref* sender, TextField::EventType type) {
    // A sender that is not a TextField is ignored.
    auto* field = dynamic_cast<TextField*>(sender);
    if (!field) {
        return;
    }
    switch (type) {
    case TextField::EventType::ATTACH_WITH_IME:
        // The cursor is made on the first attach only; later attaches reuse it for either field.
        if (!cursor) {
            // The height is cut to whole units, e.g. 37.6 → 37, and used as the strip's height.
            const float height = static_cast<float>(static_cast<int>(field->getContentSize().height));
            cursor = engine::Sprite::create(kCursorImage, engine::Rect(0, 0, 2, height));
            if (cursor) {
                cursor->setAnchorPoint(Vec2(0.f, 0.5f));
                addChild(cursor);
                auto* blink = engine::RepeatForever::create(
                    engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f)));
                // The blink action is kept and retained; the destructor releases it.
                cursorBlink = cursor->runAction(blink);
                cursorBlink->retain();
            } else {
                engine::log("error login cursor: %s", kCursorImage);
            }
        }
        if (cursor) {
            cursor->setVisible(true);
        }
        // An attach moves the cursor to this field's text end and opens a fresh keyboard bound to
        // this field.
        updateCursor(field);
        showKeyboard(field);
        break;
    case TextField::EventType::INSERT_TEXT:
    case TextField::EventType::DELETE_BACKWARD:
        if (cursor) {
            cursor->setVisible(true);
        }
        updateCursor(field);
        break;
    case TextField::EventType::DETACH_WITH_IME:
        // A detach changes nothing; onKeyboardClosed hides the cursor.
        break;
    }
}

void LoginScene::updateCursor(TextField* field) {
    if (!cursor || !field) {
        return;
    }
    // The field draws its text from its left edge, vertically centred.
    const Vec2 end(shownTextWidth(field), field->getContentSize().height * 0.5f);
    // The point goes from field space to world space to this scene's space, because the cursor is
    // a child of the scene.
    cursor->setPosition(convertToNodeSpace(field->convertToWorldSpace(end)));
}

void LoginScene::showKeyboard(TextField* field) {
    // Any earlier keyboard is removed first, so only one exists, bound to the latest field.
    if (keyboard) {
        keyboard->removeFromParentAndCleanup(true);
        keyboard = nullptr;
    }
    if (!clientPanel) {
        return;
    }
    keyboard = KeyBordLayer::create(true);
    if (!keyboard) {
        engine::log("error login keyboard");
        return;
    }
    // Each callback captures the field it was opened for and goes through the LifeToken guard.
    keyboard->onInput = life.guard([this, field](const std::string& text) { onKeyInput(text, field); });
    keyboard->onDelete = life.guard([this, field] { onKeyDelete(field); });
    keyboard->onClear = life.guard([this, field] { onKeyClear(field); });
    keyboard->onClose = life.guard([this] { onKeyboardClosed(); });
    clientPanel->addChild(keyboard, kKeyboardZOrder);
    // Its full-window panel (closing on touch) covers the window although the client panel may be raised.
    placeAtScenePoint(keyboard, Vec2::ZERO);
    if (keyboard->bgImg) {
        const engine::Size window = Director::getInstance()->getWinSize();
        keyboard->bgImg->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Whole units: the key caps' nine-slice seams show at fractional positions.
        const Vec2 centre(std::round(window.width / 3.f),
                          std::round(window.height / 3.f + GDataManager::getInstance()->screenOffsetY));
        placeAtScenePoint(keyboard->bgImg, centre);
    }
}

void LoginScene::onKeyInput(const std::string& text, TextField* field) {
    // Keys always append at the end; there is no insertion point inside the text.
    field->setString(field->getString() + text);
    updateCursor(field);
}

void LoginScene::onKeyDelete(TextField* field) {
    std::string text = field->getString();
    if (!text.empty()) {
        // popBackUTF8 removes the last whole UTF-8 character; empty text stays as it is, but the
        // cursor is still updated.
        engine::StringUtils::popBackUTF8(text);
        field->setString(text);
    }
    updateCursor(field);
}

void LoginScene::onKeyClear(TextField* field) {
    field->setString("");
    updateCursor(field);
}

void LoginScene::onKeyboardClosed() {
    // Only the pointer is cleared here; the next showKeyboard makes a new layer.
    keyboard = nullptr;
    if (cursor) {
        cursor->setVisible(false);
    }
    // A touch on the same field then attaches it again and reopens the keyboard.
    for (TextField* field : {userNameField, passWordField}) {
        if (field && field->getAttachWithIME()) {
            field->detachWithIME();
        }
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The login press and its chain
//----------------------------------------------------------------------------------------------------------------------

void LoginScene::onLoginClicked(engine::Ref*) {
    // A press during a running chain is ignored unless it stalled. Example: "login" ended without
    // a reply, so awaitedRequest is still "login" while HttpManager no longer awaits it, and the
    // press sends "login" again. During the download phases awaitedRequest is empty, so presses
    // are ignored.
    if (loginChainRunning && !isChainStalled()) {
        engine::log("login already running");
        return;
    }
    requestLogin();
}

bool LoginScene::isChainStalled() const {
    // Stalled only when a request was sent and HttpManager no longer waits for its reply; an empty
    // name never counts as stalled.
    return !awaitedRequest.empty() && !HttpManager::getInstance()->isAwaitingReply(awaitedRequest);
}

engine::ui::Widget* LoginScene::bindExitButton() {
    // exitApp is bound directly, not through the LifeToken guard.
    exitButton = SceneWidgets::bindClick(clientPanel, "Btn_Exit", exitApp, true);
    if (exitButton) {
        exitButton->setLocalZOrder(kFrontZOrder);
    }
    return exitButton;
}

void LoginScene::placeAtScenePoint(Node* node, const Vec2& scenePoint) const {
    Node* parent = node->getParent();
    // Scene point → world → parent space; a node with no parent takes the point as it is.
    node->setPosition(parent ? parent->convertToNodeSpace(convertToWorldSpace(scenePoint)) : scenePoint);
}

template <class Handler>
void LoginScene::sendChainRequest(const std::string& name, Handler handler, std::map<std::string, std::string> fields) {
    // Each step marks the chain running and records its request name, which isChainStalled checks.
    loginChainRunning = true;
    awaitedRequest = name;
    HttpManager::getInstance()->sendRequest(
        name, life.guard([this, handler](const std::string& replyName, rapidjson::Value& data) {
            // The name is cleared before the handler runs, so a following sendChainRequest in the
            // handler records its own name.
            awaitedRequest.clear();
            (this->*handler)(replyName, data);
        }),
        true, "union", nullptr, std::move(fields));
}

void LoginScene::requestLogin() {
    std::map<std::string, std::string> fields;
    fields["username"] = userNameField ? userNameField->getString() : std::string();
    fields["password"] = passWordField ? passWordField->getString() : std::string();
    // The account is kept as sent, so the reply sets the account that logged in, not text edited
    // meanwhile.
    loginAccount = fields["username"];
    sendChainRequest("login", &LoginScene::onLoginReply, std::move(fields));
}

void LoginScene::onLoginReply(const std::string&, rapidjson::Value& data) {
    JsonManager* json = JsonManager::getInstance();
    HttpManager* http = HttpManager::getInstance();
    // Token and account are stored before the next requests of the chain are sent.
    http->token = json->getString(data, "token");
    http->account = loginAccount;
    UnsentResults::sendFor(loginAccount);
    BackManager::getInstance()->loadInstitutionLogo(json->getString(data, "logo"));
    const int institutionId = json->getInt(data, "institutionId");
    // Only a positive id is stored, both globally and in SqManager; otherwise the earlier value
    // stays and is what getUI sends.
    if (institutionId > 0) {
        GDataManager::getInstance()->institutionId = institutionId;
        SqManager::getInstance()->setBaseData("InstitutionId", engine::StringUtils::format("%d", institutionId));
    }
    // The chain runs login → getCourseIcon → getCoursePermission → icon downloads → getUI → pack
    // download → finishLogin.
    requestCourseIcon();
}

void LoginScene::requestCourseIcon() {
    const std::string appId = PlistManager::getInstance()->getString("Configs.plist", "ClientId");
    sendChainRequest("getCourseIcon", &LoginScene::onCourseIconReply, {{"appId", appId}});
}

void LoginScene::onCourseIconReply(const std::string&, rapidjson::Value& data) {
    JsonManager* json = JsonManager::getInstance();
    auto& courseTypes = GDataManager::getInstance()->courseTypes;
    json->forEachObject(json->getArray(data, "typeList"), "typeList", [&](const rapidjson::Value& item) {
        CourseTypeRecord record;
        record.typeCode = json->getInt(item, "typeCode");
        record.typeName = json->getString(item, "typeName");
        readIcons(item, record);
        // Types are filled before subjects, since assigning a type record replaces its subjects;
        // with a duplicate typeCode the later one is kept.
        courseTypes[record.typeCode] = record;
    });
    json->forEachObject(json->getArray(data, "subjectList"), "subjectList", [&](const rapidjson::Value& item) {
        SubjectRecord record;
        record.subjectCode = json->getInt(item, "subjectCode");
        record.playMode = json->getInt(item, "playMode");
        record.subjectName = json->getString(item, "subjectName");
        readIcons(item, record);
        // Each subject is filed under the type code in its own item.
        courseTypes[json->getInt(item, "typeCode")].subjects[record.subjectCode] = record;
    });
    requestCoursePermission();
}

void LoginScene::requestCoursePermission() {
    sendChainRequest("getCoursePermission", &LoginScene::onCoursePermissionReply, {});
}

void LoginScene::onCoursePermissionReply(const std::string&, rapidjson::Value& data) {
    JsonManager* json = JsonManager::getInstance();
    auto& courseTypes = GDataManager::getInstance()->courseTypes;
    json->forEachObject(json->asArray(data, "data"), "data", [&](const rapidjson::Value& typeItem) {
        auto type = courseTypes.find(json->getInt(typeItem, "typeCode"));
        // Types that getCourseIcon did not list are skipped together with all their children.
        if (type == courseTypes.end()) {
            return;
        }
        type->second.enabled = json->getInt(typeItem, "enabled");
        json->forEachObject(json->getArray(typeItem, "children"), "children", [&](const rapidjson::Value& subjectItem) {
            SubjectRecord& subject = type->second.subjects[json->getInt(subjectItem, "subjectCode")];
            subject.enabled = json->getInt(subjectItem, "enabled");
            json->forEachObject(json->getArray(subjectItem, "children"), "children",
                                [&](const rapidjson::Value& gradeItem) {
                                    const int gradeCode = json->getInt(gradeItem, "gradeCode");
                                    // A grade record is made only for a positive code; the phases
                                    // below are still filed under the grade code as read.
                                    if (gradeCode > 0) {
                                        GradeRecord grade;
                                        grade.enabled = json->getInt(gradeItem, "enabled");
                                        grade.gradeCode = gradeCode;
                                        grade.gradeName = json->getString(gradeItem, "gradeName");
                                        subject.grades[gradeCode] = grade;
                                    }
                                    json->forEachObject(json->getArray(gradeItem, "children"), "children",
                                                        [&](const rapidjson::Value& phaseItem) {
                                                            PhaseRecord phase;
                                                            phase.enabled = json->getInt(phaseItem, "enabled");
                                                            phase.phaseCode = json->getInt(phaseItem, "phaseCode");
                                                            phase.phaseName = json->getString(phaseItem, "phaseName");
                                                            // A phase with a code already seen replaces the
                                                            // earlier one.
                                                            subject.grades[gradeCode].phases[phase.phaseCode] = phase;
                                                        });
                                });
        });
    });
    downloadCourseIcons();
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The download phases and the end of the login
//----------------------------------------------------------------------------------------------------------------------

DownloadLayer* LoginScene::addDownloadOverlay() {
    DownloadLayer* overlay = DownloadLayer::create();
    if (!overlay) {
        engine::log("error login download overlay");
        return nullptr;
    }
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    (scene ? static_cast<Node*>(scene) : this)->addChild(overlay, kOverlayZOrder);
    return overlay;
}

void LoginScene::downloadCourseIcons() {
    const std::vector<DownloadRecord> icons = CourseIconFetch::pointCatalogueAtLocalFiles();
    DownloadLayer* overlay = addDownloadOverlay();
    // Without an overlay the icon downloads are skipped and the chain goes on to getUI.
    if (!overlay) {
        requestUI();
        return;
    }
    CourseIconFetch::start(icons, overlay, life.guard([this] { requestUI(); }));
}

void LoginScene::requestUI() {
    // Sends the current institution id as a decimal string.
    const std::string institutionId = engine::StringUtils::format("%d", GDataManager::getInstance()->institutionId);
    sendChainRequest("getUI", &LoginScene::onUIReply, {{"institutionId", institutionId}});
}

void LoginScene::onUIReply(const std::string&, rapidjson::Value& data) {
    InterfacePackFetch::Wanted pack;
    // With no usable pack, the login ends with pendingUIHash still empty, so no hash is stored.
    if (!InterfacePackFetch::readReply(data, pack)) {
        finishLogin();
        return;
    }
    DownloadLayer* overlay = addDownloadOverlay();
    if (!overlay) {
        finishLogin();
        return;
    }
    // Hash and path are kept until the pack fetch ends; finishLogin stores them.
    pendingUIHash = pack.hash;
    pendingUIPath = pack.path;
    InterfacePackFetch::fetch(pack, overlay, life.guard([this] { finishLogin(); }));
}

void LoginScene::finishLogin() {
    auto* files = engine::FileUtils::getInstance();
    // Head images and network resources are added to the engine's search paths with a second
    // argument of false.
    files->addSearchPath(FileManager::getInstance()->getHeadImgsPath(), false);
    files->addSearchPath(FileManager::getInstance()->getNetResPath(), false);
    // FileManager keeps a copy of the resulting search path list.
    FileManager::getInstance()->searchPaths = files->getSearchPaths();
    if (!pendingUIHash.empty()) {
        InterfacePackFetch::storeHashOfArrived(pendingUIHash, pendingUIPath);
    }
    // The course scene replaces this one; the destructor then gives up the logo callback if it is
    // still this scene's.
    Director::getInstance()->replaceScene(CourseScene::create());
}
