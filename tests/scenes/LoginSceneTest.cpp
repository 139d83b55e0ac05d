// The login scene: the fields with the on-screen keyboard, the institution logo, and the login request chain
// against the demo server.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FaultPictures.h"
#include "base/Director.h"
#include "base/InputLimits.h"
#include "common/GDataManager.h"
#include "common/KeyBordLayer.h"
#include "common/PlistManager.h"
#include "common/UITools.h"
#include "net/HttpManager.h"
#include "net/NetLimits.h"
#include "net/SqManager.h"
#include "platform/FileUtils.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"
#include "scenes/CourseScene.h"
#include "scenes/InterfacePackFetch.h"
#include "scenes/LoginScene.h"
#include "support/ClientTest.h"
#include "support/LocalHttpServer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace fs = std::filesystem;
using engine::Node;
using engine::ui::TextField;
using support::click;
using support::findByName;
using support::stepFrames;
using support::stepUntil;
using support::waitFor;

namespace {

// Each test starts on a freshly run login scene and may re-enter it, so any test can rely on the
// fields, logo and login button being on screen and no longer covered by the preload or the
// version check's loading panel.
class LoginSceneTest : public support::ClientTest {
protected:
    void SetUp() override {
        support::ClientTest::SetUp();
        enterLoginScene();
    }

    // Stops the editable server, if a test started one, before the base fixture tears down the
    // client.
    void TearDown() override {
        if (customServer) {
            customServer->stop();
        }
        support::ClientTest::TearDown();
    }

    // A new login scene, stepped until its preload and version check no longer cover it.
    void enterLoginScene() {
        // Creates and runs a new scene even when one is already running, so tests that change
        // stored data first call this again to make the scene read that data.
        scene = LoginScene::create();
        // An ASSERT inside a helper only returns from the helper; the failure is still fatal for
        // the test, but the test body goes on to its next line.
        ASSERT_NE(scene, nullptr);
        support::runScene(scene);
        // Both conditions must hold at once: the preload picture is gone and no shared loading
        // panel is up, otherwise clicks would land on the cover instead of the fields.
        ASSERT_TRUE(
            waitFor([] { return !findByName("Img_LoadingBg") && !HttpManager::getInstance()->getLoadingPanel(); }));
        stepFrames(2);
    }

    Node* panel() const { return findByName("Panel_Client9"); }
    TextField* field(const std::string& name) const { return dynamic_cast<TextField*>(findByName(name)); }

    // Looks only at the direct children of "Panel_Client9", so a keyboard placed anywhere else is
    // not counted; tests use the size to check that exactly one keyboard is open.
    std::vector<KeyBordLayer*> keyboards() const {
        std::vector<KeyBordLayer*> found;
        for (Node* child : panel()->getChildren()) {
            if (auto* keyboard = dynamic_cast<KeyBordLayer*>(child)) {
                found.push_back(keyboard);
            }
        }
        return found;
    }

    // The open keyboard's key showing label.
    Node* key(const std::string& label) const {
        // With no keyboard, or more than one, the key is ambiguous and nullptr is returned.
        const auto open = keyboards();
        if (open.size() != 1) {
            return nullptr;
        }
        // Probes "KeyBtn1", "KeyBtn2" and so on until a name is missing, so the keys must be
        // numbered without gaps; for "t" it returns the first numbered key whose "Text" child
        // reads "t".
        for (int n = 1;; ++n) {
            Node* node = UITools::seekChildByName(open[0], "KeyBtn" + std::to_string(n));
            if (!node) {
                return nullptr;
            }
            auto* text = dynamic_cast<engine::ui::Text*>(node->getChildByName("Text"));
            if (text && text->getString() == label) {
                return node;
            }
        }
    }

    // Finds special keys such as Delete and Clear by their tag, because they carry no
    // single-letter label that key() could match.
    Node* keyTagged(int tag) const {
        const auto open = keyboards();
        return open.size() == 1 ? UITools::seekChildByTag(open[0], tag) : nullptr;
    }

    // Clicks one key per character and steps a frame after each, so each press is handled before
    // the next; a character with no key fails the test and names that character.
    void type(const std::string& letters) {
        for (char letter : letters) {
            Node* node = key(std::string(1, letter));
            ASSERT_NE(node, nullptr) << letter;
            click(node);
            stepFrames(1);
        }
    }

    // Two frames after a click give the touch and its follow-up work time to run before the test
    // checks the result.
    void clickNode(Node* node) {
        ASSERT_NE(node, nullptr);
        click(node);
        stepFrames(2);
    }

    // The text cursor: the one sprite placed on the scene itself.
    engine::Sprite* cursor() const {
        // Returns the first sprite among the running scene's direct children; this relies on the
        // cursor being the only sprite placed there.
        Node* running = engine::Director::getInstance()->getRunningScene();
        for (Node* child : running->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                return sprite;
            }
        }
        return nullptr;
    }

    // Where the cursor belongs after the field's shown text: its right end, halfway up the field.
    static engine::Vec2 fieldPoint(TextField* textField, float textWidth) {
        // With textWidth 0 this is the field's left edge at half its height in world space, which
        // is where an empty field's cursor is expected.
        return textField->convertToWorldSpace(engine::Vec2(textWidth, textField->getContentSize().height * 0.5f));
    }

    void closeTip() {
        // Clicks the tip's "Button1" and waits until its "Content" node is gone, so the next click
        // is not swallowed by the closing tip.
        clickNode(findByName("Button1"));
        ASSERT_TRUE(waitFor([] { return !findByName("Content"); }));
    }

    void fillFields(const std::string& user, const std::string& password) {
        // Writes the fields directly instead of typing, so the login tests don't depend on the
        // keyboard.
        field("UserName")->setString(user);
        field("PassWord")->setString(password);
    }

    void clickLogin() { clickNode(findByName("Btn_Login")); }

    static bool courseSceneRuns() {
        return dynamic_cast<CourseScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
    }

    // Reads a value kept through SqManager; the tests use it to see what the client stored across
    // logins.
    static std::string baseData(const std::string& key) { return SqManager::getInstance()->getBaseData(key); }

    // The logo download runs beside the chain; a test that logs in waits for it before it ends.
    void waitForLogo() {
        // The stored logo name only changes once the download has finished, so waiting for it
        // keeps the download from running into the next test.
        ASSERT_TRUE(stepUntil([] { return baseData("InstitutionLogo") == "riverside_logo.png"; }));
    }

    // Lists request names in the order the server recorded them, which lets a test compare the
    // whole chain at once.
    std::vector<std::string> requestNames() const {
        std::vector<std::string> names;
        for (const auto& request : server.requests()) {
            names.push_back(request.name);
        }
        return names;
    }

    // A second server on a copy of the demo data, so that a test may edit the copy; the client talks to it.
    fs::path useEditableServer() {
        // The copy lives in the test's scratch directory, so edits never touch the shared demo
        // data used by the default server.
        const fs::path data = fs::path(scratch.path()) / "server-data";
        // A recursive copy creates the target directory and copies every file of the demo data
        // into it.
        fs::copy(courseware::CoursewareServer::defaultDataDir(), data, fs::copy_options::recursive);
        customServer = std::make_unique<courseware::CoursewareServer>(data);
        EXPECT_GT(customServer->start(), 0);
        // From here on every client request goes to the editable server instead of the default
        // one.
        HttpManager::getInstance()->baseUrl = customServer->baseUrl();
        return data;
    }

    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before the next line reads it; an existing file is overwritten.
    static void writeText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    LoginScene* scene = nullptr;
    std::unique_ptr<courseware::CoursewareServer> customServer;
};

// Walks the whole tree depth first and collects every button named "Btn_Course", however deep it
// sits.
void courseButtons(Node* node, std::vector<engine::ui::Button*>& found) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(node); button && button->getName() == "Btn_Course") {
        found.push_back(button);
    }
    for (Node* child : node->getChildren()) {
        courseButtons(child, found);
    }
}

// Splices hash and format into the JSON without escaping, so neither may contain a quote or
// backslash; the account "teacher"/"1234" is kept so login still succeeds.
std::string institutionWithUi(const std::string& hash, const std::string& format) {
    return R"({ "institutions": [ { "id": 1, "name": "Riverside Primary", "logo": "/files/logo/riverside_logo.png",
        "ui": { "hash": ")" +
           hash + R"(", "format": ")" + format + R"(" } } ],
      "accounts": [ { "username": "teacher", "password": "1234", "institutionId": 1 } ] })";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Fields and keyboard

TEST_F(LoginSceneTest, KeysTypeIntoTheTouchedFieldWithOneKeyboardOpen) {
    // Both fields must exist in the layout; the lookups fail the test instead of dereferencing
    // null later.
    TextField* user = field("UserName");
    TextField* password = field("PassWord");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    // Emptied first so the cursor's starting point is the field's left edge.
    fillFields("", "");

    clickNode(user);
    ASSERT_EQ(keyboards().size(), 1u);
    ASSERT_NE(cursor(), nullptr);
    EXPECT_TRUE(cursor()->isVisible());
    // Half a unit of slack allows for rounding in the world-space conversion.
    EXPECT_NEAR(cursor()->getPositionX(), fieldPoint(user, 0).x, 0.5f);
    type("teacher");
    EXPECT_EQ(user->getString(), "teacher");
    const float afterName = cursor()->getPositionX();
    // Seven typed letters must move the cursor clearly to the right, more than 20 units past the
    // left edge.
    EXPECT_GT(afterName, fieldPoint(user, 0).x + 20.f);

    clickNode(password);
    // Touching the second field reuses one keyboard instead of opening another.
    EXPECT_EQ(keyboards().size(), 1u);
    type("1234");
    EXPECT_EQ(password->getString(), "1234");
    // Typing into the password field must leave the user field untouched.
    EXPECT_EQ(user->getString(), "teacher");
    // The cursor follows the masked text of the password field.
    EXPECT_GT(cursor()->getPositionX(), fieldPoint(password, 0).x + 10.f);
    EXPECT_NEAR(cursor()->getPositionY(), fieldPoint(password, 0).y, 0.5f);

    // The computer keyboard types into the attached field as well.
    TextField::dispatchTextInput("5");
    // Text from dispatchTextInput is appended to the field the keyboard is attached to, here the
    // password field.
    EXPECT_EQ(password->getString(), "12345");
    support::saveScreenshot("login_keyboard");
}

TEST_F(LoginSceneTest, DeleteRemovesWholeCharactersAndClearEmptiesTheField) {
    TextField* user = field("UserName");
    ASSERT_NE(user, nullptr);
    clickNode(user);
    // The expectations below drop three bytes on the first delete and two on the second, so one
    // key press removes a whole encoded character, never part of one.
    user->setString("ab\xC3\xA9\xE7\x8F\xAD");
    Node* deleteKey = keyTagged(KeyBordLayer::Delete);
    Node* clearKey = keyTagged(KeyBordLayer::Clear);
    ASSERT_NE(deleteKey, nullptr);
    ASSERT_NE(clearKey, nullptr);

    clickNode(deleteKey);
    EXPECT_EQ(user->getString(), "ab\xC3\xA9");
    clickNode(deleteKey);
    EXPECT_EQ(user->getString(), "ab");

    // Clear empties the field and puts the cursor back at the left edge.
    clickNode(clearKey);
    EXPECT_EQ(user->getString(), "");
    EXPECT_NEAR(cursor()->getPositionX(), fieldPoint(user, 0).x, 0.5f);
    // Delete on an empty field leaves it empty and does not move the cursor.
    clickNode(deleteKey);
    EXPECT_EQ(user->getString(), "");
    EXPECT_NEAR(cursor()->getPositionX(), fieldPoint(user, 0).x, 0.5f);
}

TEST_F(LoginSceneTest, TouchOutsideClosesTheKeyboardAndTheFieldReopensIt) {
    TextField* user = field("UserName");
    ASSERT_NE(user, nullptr);
    clickNode(user);
    ASSERT_EQ(keyboards().size(), 1u);

    // The tap near the window's lower right corner hits neither field nor keyboard.
    support::tapAt(engine::Vec2(1270, 10));
    stepFrames(2);
    EXPECT_TRUE(keyboards().empty());
    // The cursor sprite stays on the scene but is hidden while no field is edited.
    EXPECT_FALSE(cursor()->isVisible());

    clickNode(user);
    EXPECT_EQ(keyboards().size(), 1u);
    EXPECT_TRUE(cursor()->isVisible());
    type("ab");
    // Only the last two characters are checked, so whatever the field held before the letters does
    // not matter.
    EXPECT_EQ(user->getString().substr(user->getString().size() - 2), "ab");
}

// ---------------------------------------------------------------------------------------------------------------
// Institution logo

TEST_F(LoginSceneTest, StoredLogoIsShownTwoHundredTwentyWide) {
    // The logo is placed under "NetRes/" and named in stored data before the scene is re-entered,
    // as if an earlier login had fetched it.
    const std::string logo = resRoot() + "NetRes/riverside_logo.png";
    fs::copy_file(courseware::CoursewareServer::defaultDataDir() / "files/logo/riverside_logo.png", logo);
    SqManager::getInstance()->setBaseData("InstitutionLogo", "riverside_logo.png");
    enterLoginScene();
    auto* image = dynamic_cast<engine::ui::ImageView*>(findByName("Img_Logo"));
    ASSERT_NE(image, nullptr);
    // The logo is checked on the texture cache's worker.
    EXPECT_TRUE(waitFor([image, &logo] { return image->getTextureFile() == logo; }));
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->getTextureFile(), logo);
    // The picture is scaled so its drawn width is 220 whatever its own size, and the same factor
    // is used for height so it is not stretched.
    EXPECT_NEAR(image->getContentSize().width * image->getScaleX(), 220.f, 0.01f);
    EXPECT_FLOAT_EQ(image->getScaleX(), image->getScaleY());
    // The anchor's world height is 710 in the default window; the tall-window test expects it 240
    // higher.
    EXPECT_FLOAT_EQ(image->convertToWorldSpaceAR(engine::Vec2::ZERO).y, 710.f);
}

TEST_F(LoginSceneTest, UnreadableLogoKeepsTheLayoutPicture) {
    auto* before = dynamic_cast<engine::ui::ImageView*>(findByName("Img_Logo"));
    ASSERT_NE(before, nullptr);
    // The layout's own picture and size are taken before any stored logo is tried, so each attempt
    // can be compared with them.
    const std::string layoutFile = before->getTextureFile();
    const engine::Size layoutSize = before->getContentSize();

    int attempt = 0;
    // An empty file and a text file both must fail to load as a picture.
    for (const char* content : {"", "not a picture"}) {
        SCOPED_TRACE(content);
        ++attempt;
        writeText(resRoot() + "NetRes/broken.png", content);
        SqManager::getInstance()->setBaseData("InstitutionLogo", "broken.png");
        enterLoginScene();
        // The logo is checked on the texture cache's worker.
        EXPECT_TRUE(waitFor([&] { return countLogged("institution logo not loadable") >= attempt; }));
        auto* image = dynamic_cast<engine::ui::ImageView*>(findByName("Img_Logo"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getTextureFile(), layoutFile);
        EXPECT_EQ(image->getContentSize().width, layoutSize.width);
        // A scale of 1 shows the logo scaling was not applied to the layout's picture.
        EXPECT_FLOAT_EQ(image->getScaleX(), 1.f);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Login chain

TEST_F(LoginSceneTest, LoginFillsTheCatalogueAndOpensTheCourseScene) {
    // A stale entry written before the scene is entered must be gone once it runs, so the
    // catalogue from an earlier login cannot leak into this one.
    GDataManager::getInstance()->courseTypes[9].typeName = "left from an earlier login";
    enterLoginScene();
    EXPECT_TRUE(GDataManager::getInstance()->courseTypes.empty());
    fillFields("teacher", "1234");
    support::saveScreenshot("login");
    // Records are cleared after the scene's own startup requests, so the list below holds only the
    // login chain.
    server.clearRecords();
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));

    // The chain runs in this order and each request is sent once; a different order or an extra
    // request fails the test.
    EXPECT_EQ(requestNames(), (std::vector<std::string>{"login", "getCourseIcon", "getCoursePermission", "getUI"}));
    const auto logins = requestsNamed("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].field("username"), "teacher");
    EXPECT_EQ(logins[0].field("password"), "1234");
    const std::string token = HttpManager::getInstance()->token;
    EXPECT_FALSE(token.empty());
    // The token returned by "login" is sent with the later requests of the chain.
    EXPECT_EQ(requestsNamed("getUI")[0].token, token);
    EXPECT_EQ(requestsNamed("getUI")[0].field("institutionId"), "1");
    EXPECT_EQ(requestsNamed("getCourseIcon")[0].field("appId"), "9");
    EXPECT_EQ(GDataManager::getInstance()->institutionId, 1);
    EXPECT_EQ(baseData("InstitutionId"), "1");

    const auto& types = GDataManager::getInstance()->courseTypes;
    // The catalogue is a map keyed by code, so at() throws and fails the test if a code is
    // missing.
    ASSERT_EQ(types.size(), 5u);
    EXPECT_EQ(types.at(1).typeName, "Classroom Lessons");
    EXPECT_EQ(types.at(1).enabled, 1);
    EXPECT_EQ(types.at(5).enabled, 0);
    const SubjectRecord& maths = types.at(1).subjects.at(1);
    EXPECT_EQ(maths.subjectName, "Mathematics");
    EXPECT_EQ(maths.playMode, 1);
    ASSERT_EQ(maths.grades.size(), 3u);
    EXPECT_EQ(maths.grades.at(1).gradeName, "Grade 1");
    ASSERT_EQ(maths.grades.at(1).phases.size(), 3u);
    EXPECT_EQ(maths.grades.at(1).phases.at(3).enabled, 0);
    EXPECT_EQ(maths.grades.at(1).phases.at(2).phaseName, "Term 2");
    EXPECT_EQ(types.at(1).subjects.at(3).enabled, 0);
    EXPECT_TRUE(types.at(3).subjects.at(5).grades.empty());
    EXPECT_EQ(types.at(4).subjects.at(6).playMode, 4);

    // Icons are fetched once each and the catalogue names the local copies.
    const std::string icons = resRoot() + "CourseIcons/";
    EXPECT_EQ(types.at(1).iconNormal, icons + "type1_normal.png");
    EXPECT_EQ(maths.iconLocked, icons + "subject1_locked.png");
    // Each of the three icon paths of every course type must name a file that exists on disk.
    for (const auto& [code, courseType] : types) {
        for (const std::string* icon : {&courseType.iconNormal, &courseType.iconSelected, &courseType.iconLocked}) {
            EXPECT_TRUE(fs::is_regular_file(*icon)) << *icon;
        }
    }

    // The interface pack is unpacked into "LocalRes/"; only then is its hash kept.
    ASSERT_TRUE(waitFor([&] { return !fs::exists(resRoot() + "LocalRes/ui20240901.zip"); }));
    EXPECT_TRUE(fs::is_regular_file(resRoot() + "LocalRes/DrawBoard/DrawBoard_Color0.png"));
    // The hash is stored only after a successful unpack; the failure tests below keep the old
    // value.
    EXPECT_EQ(baseData("InsUIHash"), "ui20240901");
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Both resource folders must be on the search path after login, so pictures downloaded there
    // are found by name.
    EXPECT_NE(std::find(paths.begin(), paths.end(), resRoot() + "HeadImgs/"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), resRoot() + "NetRes/"), paths.end());
    waitForLogo();
}

TEST_F(LoginSceneTest, WrongPasswordShowsTheServerMessageAndTheScreenStaysUsable) {
    fillFields("teacher", "4321");
    clickLogin();
    // The tip's text appears once the failed reply is handled.
    ASSERT_TRUE(waitFor([&] { return !tipText().empty(); }));
    EXPECT_EQ(tipText(), "Wrong account or password.");
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    // A failed login stops the chain: no later request is sent.
    EXPECT_TRUE(requestsNamed("getCourseIcon").empty());

    closeTip();
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));
    // Two logins in total: the failed one and the one that succeeded after the tip was closed.
    EXPECT_EQ(requestsNamed("login").size(), 2u);
    waitForLogo();
}

TEST_F(LoginSceneTest, ServerDownShowsTheConnectionTipAndLoginMayBeTriedAgain) {
    // Points the client at an address with nothing listening, so the request fails at connection.
    HttpManager::getInstance()->baseUrl = closedBaseUrl();
    fillFields("teacher", "1234");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        clickLogin();
        ASSERT_TRUE(waitFor([&] { return !tipText().empty(); }));
        EXPECT_EQ(tipText(), PlistManager::getInstance()->getText("HttpStr1"));
        // Exactly one error line per attempt, so the count equals the attempt number.
        EXPECT_EQ(countLogged("error buffer: "), attempt);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
        closeTip();
    }
}

TEST_F(LoginSceneTest, LoginStartsOneChainAtATime) {
    fillFields("teacher", "1234");
    Node* button = findByName("Btn_Login");
    ASSERT_NE(button, nullptr);
    // Two clicks without a frame between them, so the second arrives before the loading panel
    // could cover the button.
    click(button);
    click(button);
    ASSERT_TRUE(waitFor([] { return HttpManager::getInstance()->getLoadingPanel() != nullptr; }));
    // Only the loading panel covers the button; the handler itself ignores a second start.
    scene->onLoginClicked(nullptr);
    ASSERT_TRUE(stepUntil(courseSceneRuns));
    EXPECT_EQ(requestsNamed("login").size(), 1u);
    EXPECT_EQ(requestsNamed("getUI").size(), 1u);
    waitForLogo();
}

TEST_F(LoginSceneTest, AnotherReplyTakingThePanelDownStartsNoSecondChain) {
    fillFields("teacher", "1234");
    scene->onLoginClicked(nullptr);
    // The version check's reply, say, removes the shared loading panel while "login" is still out.
    HttpManager::getInstance()->removeLoading();
    scene->onLoginClicked(nullptr);
    ASSERT_TRUE(waitFor(courseSceneRuns));
    EXPECT_EQ(requestsNamed("login").size(), 1u);
    EXPECT_EQ(requestsNamed("getUI").size(), 1u);
    waitForLogo();
}

TEST_F(LoginSceneTest, UnchangedPackHashFinishesWithoutDownload) {
    // The stored hash equals the one the demo server reports, so the chain finishes without
    // fetching the pack.
    SqManager::getInstance()->setBaseData("InsUIHash", "ui20240901");
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));
    EXPECT_FALSE(fs::exists(resRoot() + "LocalRes/ui20240901.zip"));
    EXPECT_FALSE(fs::exists(resRoot() + "LocalRes/DrawBoard"));
    EXPECT_EQ(baseData("InsUIHash"), "ui20240901");
    waitForLogo();
}

TEST_F(LoginSceneTest, PackThatDidNotArriveKeepsTheStoredHash) {
    const fs::path data = useEditableServer();
    // The institution names a pack at an address the server does not serve.
    writeText(data / "institution.json", institutionWithUi("/files/missing/ui20250101.zip", "zip"));
    SqManager::getInstance()->setBaseData("InsUIHash", "ui20240901");
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));
    EXPECT_EQ(baseData("InsUIHash"), "ui20240901");
    EXPECT_TRUE(logged("interface pack not loaded"));
    waitForLogo();
}

TEST_F(LoginSceneTest, PackThatCannotBeUnpackedKeepsTheStoredHash) {
    const fs::path data = useEditableServer();
    // A short file with this content cannot be unpacked.
    writeText(data / "files/ui/ui20250101.zip", "PK\x03\x04 cut short");
    writeText(data / "institution.json", institutionWithUi("/files/ui/ui20250101.zip", "zip"));
    SqManager::getInstance()->setBaseData("InsUIHash", "ui20240901");
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));
    const std::string zip = resRoot() + "LocalRes/ui20250101.zip";
    // The failed archive is logged with its local path and then deleted.
    ASSERT_TRUE(waitFor([&] { return logged("interface pack not extracted: " + zip); }));
    EXPECT_EQ(baseData("InsUIHash"), "ui20240901");
    EXPECT_FALSE(fs::exists(zip));
    waitForLogo();
}

TEST_F(LoginSceneTest, PackFormatIsUsedInAFileNameOnlyWhenShortLettersOrDigits) {
    // Letters and digits up to eight characters pass: "Zip7abcd" has eight and is accepted,
    // "zip123456" has nine and is rejected.
    EXPECT_TRUE(InterfacePackFetch::isSafeFormat("zip"));
    EXPECT_TRUE(InterfacePackFetch::isSafeFormat("Zip7abcd"));
    // Empty text, dots, slashes, spaces and non-ASCII bytes are each rejected.
    for (const char* format : {"", "zip123456", "z.ip", "../x", "zip/", "z ip", "zi\xC3\xA9"}) {
        EXPECT_FALSE(InterfacePackFetch::isSafeFormat(format)) << format;
    }

    const fs::path data = useEditableServer();
    // The format carries separators and parent-directory steps; the login must still complete
    // without storing a hash or creating "LocalRes".
    writeText(data / "institution.json", institutionWithUi("/files/ui/ui20240901.zip", "zip/../../../escaped"));
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));
    EXPECT_EQ(baseData("InsUIHash"), "");
    EXPECT_FALSE(fs::exists(resRoot() + "LocalRes"));
    // No path anywhere under the scratch directory may contain the name carried in the format.
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().string().find("escaped"), std::string::npos) << entry.path();
    }
    waitForLogo();
}

TEST_F(LoginSceneTest, RepliesOfTheWrongShapeReadAsEmpty) {
    const fs::path data = useEditableServer();
    // The type list mixes a bare number with one object; the icon fields are an address without a
    // file name, a number and a proper path; "subjectList" is text instead of a list.
    writeText(data / "courseIcons.json", R"({ "typeList": [ 7, { "typeCode": 1, "typeName": "Only",
        "iconNormal": "/files/icons/", "iconSelected": 5, "iconLocked": "/files/icons/type1_locked.png" } ],
        "subjectList": "none" })");
    // Permissions hold a text entry, an object whose children are an object instead of a list, and
    // a type code (8) that the catalogue lacks.
    writeText(data / "permissions.json",
              R"([ "x", { "typeCode": 1, "enabled": 1, "children": { "subjectCode": 1 } },
                   { "typeCode": 8, "enabled": 1, "children": [ { "subjectCode": 2, "enabled": 1 } ] } ])");
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));

    const auto& types = GDataManager::getInstance()->courseTypes;
    // Only type 1 remains: the number in the list is skipped and permission type 8 adds no entry.
    ASSERT_EQ(types.size(), 1u);
    const CourseTypeRecord& only = types.at(1);
    EXPECT_EQ(only.typeName, "Only");
    EXPECT_EQ(only.enabled, 1);
    // Type 1's children object and the text subject list both yield no subjects.
    EXPECT_TRUE(only.subjects.empty());
    // An address without a file name, or no text at all, is left as it is; the other icon is fetched.
    EXPECT_EQ(only.iconNormal, customServer->origin() + "/files/icons/");
    EXPECT_EQ(only.iconSelected, "");
    EXPECT_EQ(only.iconLocked, resRoot() + "CourseIcons/type1_locked.png");
    EXPECT_TRUE(fs::is_regular_file(only.iconLocked));
    waitForLogo();
}

TEST_F(LoginSceneTest, LargeIconsOnDiskAreCheckedAsTheyAreAndKeptAtTheSizeTheyAreDrawn) {
    // Every icon of the catalogue already on disk at 1024 x 1024.
    const std::string icons = resRoot() + "CourseIcons/";
    fs::create_directories(icons);
    // A single 1024 x 1024 picture is written under the name of every icon the demo server holds,
    // so the login finds them all already on disk.
    SDL_Surface* large = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(large, nullptr, 0xFF2080C0);
    for (const auto& entry : fs::directory_iterator(std::string(TEST_SOURCE_DIR) + "/server/data/files/icons")) {
        ASSERT_EQ(IMG_SavePNG(large, (icons + entry.path().filename().string()).c_str()), 0);
    }
    SDL_FreeSurface(large);
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));

    // Large pictures on disk must load without any task error.
    EXPECT_EQ(countLogged("onTaskError"), 0);
    size_t shown = 0;
    for (const auto& [code, courseType] : GDataManager::getInstance()->courseTypes) {
        if (engine::Texture2D* texture =
                engine::Director::getInstance()->getTextureCache()->getTextureForKey(courseType.iconNormal)) {
            ++shown;
            // The cached texture of each shown icon is no larger on either side than the kept-side
            // limit.
            EXPECT_LE(std::max(texture->getPixelsWide(), texture->getPixelsHigh()),
                      engine::limits::kSmallPictureKeptSide) << courseType.iconNormal;
        }
    }
    // At least one icon must be in the cache, otherwise the loop above checks nothing.
    EXPECT_GT(shown, 0u);
    waitForLogo();
}

TEST_F(LoginSceneTest, IconsThatAreNoPictureAreRemovedAndFetchedAgain) {
    const fs::path data = useEditableServer();
    const std::string good = engine::FileUtils::getInstance()->getStringFromFile(data / "courseIcons.json");
    const std::string icons = resRoot() + "CourseIcons/";
    // Course type 1's icons claim 30000x30000 in PNG and SVG, or are an HTML page, type 3's cost minutes to decode;
    // the next login finds them good, and type 2's normal icon on disk no picture.
    const std::pair<std::string, std::string> faults[] = {
        {"hugepng", "type1_normal"},  {"hugesvg", "type1_selected"},    {"notpicture", "type1_locked"},
        {"scanjpeg", "type3_normal"}, {"surpluspng", "type3_selected"}, {"", "type2_normal"}};
    std::string broken = good;
    for (const auto& [fault, icon] : faults) {
        // The leading quote ties the match to the start of a JSON string; each icon name must
        // occur in the reply, since find() returning npos would make replace() throw.
        const std::string file = "\"/files/icons/" + icon;
        if (!fault.empty()) {
            // For example "hugepng" with "type1_normal" turns "/files/icons/type1_normal" into the
            // server's origin plus "/fault/hugepng/files/icons/type1_normal"; substr(1) drops the
            // quote already written.
            broken.replace(broken.find(file), file.size(),
                           "\"" + customServer->origin() + "/fault/" + fault + file.substr(1));
        }
    }
    // The first round serves the broken reply, the second the good one, each with a fresh scene
    // and login.
    for (bool fixed : {false, true}) {
        writeText(data / "courseIcons.json", fixed ? good : broken);
        enterLoginScene();
        fillFields("teacher", "1234");
        clickLogin();
        ASSERT_TRUE(waitFor(courseSceneRuns));
        waitForLogo();
        for (const auto& [fault, icon] : faults) {
            std::string start(4, '\0');
            std::ifstream file(icons + icon + ".png");
            // A missing file fails the read and gives empty text; in the first round faulted icons
            // must be absent, while in the second round every icon, and type 2's in both, must
            // start with the expected bytes.
            EXPECT_EQ(file.read(start.data(), 4) ? start : "", fixed || fault.empty() ? "\x89PNG" : "") << icon;
        }
        // The cached texture is dropped and the file overwritten, so the next login must notice
        // the file on disk is no picture, remove it and fetch it again.
        engine::Director::getInstance()->getTextureCache()->removeTextureForKey(icons + "type2_normal.png");
        writeText(icons + "type2_normal.png", "<html>");
    }
    EXPECT_TRUE(logged("picture of 30000x30000 is larger than 1024x1024: " + icons + "type1_normal.png"));
}

// Icons from a server that holds them back: the login fetches a few at once and waits for them no longer than its
// ceiling on the director's clock; those that come later show on the course screen.
TEST_F(LoginSceneTest, HeldIconsKeepTheLoginNoLongerThanItsCeilingAndShowWhenTheyCome) {
    const fs::path data = useEditableServer();
    std::promise<void> gate;
    // Each handler keeps its own copy of the shared future, so every held request waits on the
    // same gate.
    const std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> holding{0};
    std::atomic<int> mostAtOnce{0};
    std::mutex asked;
    std::map<std::string, int> timesAsked;
    support::LocalHttpServer held([&, opened](httplib::Server& routes) {
        routes.Get(R"(/icons/(.+))", [&, opened](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(asked);
                // Counts requests per icon name under the mutex, since handlers run on several
                // server threads.
                ++timesAsked[req.matches[1].str()];
            }
            const int now = ++holding;
            // Raises mostAtOnce to now unless it is already at least now; a failed exchange
            // reloads most, and the loop ends once the stored value is at least now.
            for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
            }
            opened.wait();
            --holding;
            // After the gate opens, the handler answers with the icon file from the editable copy.
            std::ifstream icon(data / "files/icons" / req.matches[1].str(), std::ios::binary);
            res.set_content(std::string(std::istreambuf_iterator<char>(icon), {}), "image/png");
        });
    });
    // Opened before the server stops, so that no handler is left waiting.
    struct OpenAtEnd {
        std::promise<void>& gate;
        bool open = false;
        // set_value may be called only once on a promise, so the flag keeps the explicit call and
        // the destructor from opening the gate twice.
        void operator()() {
            if (!open) {
                open = true;
                gate.set_value();
            }
        }
        // Declared after the server, this object is destroyed first, so the gate opens before the
        // server's destructor waits for its handlers.
        ~OpenAtEnd() { (*this)(); }
    } openGate{gate};
    std::string icons = engine::FileUtils::getInstance()->getStringFromFile((data / "courseIcons.json").string());
    for (size_t at = icons.find("/files/icons/"); at != std::string::npos; at = icons.find("/files/icons/", at)) {
        // 13 is the length of "/files/icons/"; each occurrence is replaced by the held server's
        // address.
        icons.replace(at, 13, held.url("/icons/"));
    }
    writeText(data / "courseIcons.json", icons);

    fillFields("teacher", "1234");
    clickLogin();
    // A frame a second: the ceiling's seconds pass in as many frames, while every icon is still held.
    ASSERT_TRUE(support::waitFor(courseSceneRuns, 60, 1.f));
    // The most requests held at once equals the limit on parallel icon downloads.
    EXPECT_EQ(mostAtOnce, netlimits::kIconDownloadsAtOnce);
    // The course scene runs with no loading panel left, although every icon is still held.
    EXPECT_FALSE(findByName("Layout_LoadPanel"));
    // A second login while they are held fetches none of them again: two downloads of one file share its ".tmp".
    enterLoginScene();
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(support::waitFor(courseSceneRuns, 60, 1.f));

    // Opening the gate releases every held request, so the icons arrive while the course scene
    // runs.
    openGate();
    const auto courseButtonsShowIcons = [] {
        std::vector<engine::ui::Button*> buttons;
        courseButtons(engine::Director::getInstance()->getRunningScene(), buttons);
        // Every course button must now draw something; a zero-width renderer means its icon has
        // not arrived.
        return !buttons.empty() && std::all_of(buttons.begin(), buttons.end(), [](engine::ui::Button* button) {
            return button->getVirtualRendererSize().width > 0;
        });
    };
    EXPECT_TRUE(support::waitFor(courseButtonsShowIcons, 60));
    // The lock guards the map against handlers that may still be running.
    std::lock_guard<std::mutex> lock(asked);
    for (const auto& [icon, times] : timesAsked) {
        EXPECT_EQ(times, 1) << icon;
    }
}

TEST_F(LoginSceneTest, APackLayoutOrPictureThatCannotBeUsedGivesWayToTheProgramsOwn) {
    // An unpacked interface pack with a login layout nested too deep and login pictures claiming 30000x30000.
    const std::string pack = resRoot() + "LocalRes/";
    fs::create_directories(pack + "LoginScene");
    fs::create_directories(pack + "Common");
    // A layout made of 100000 nested brackets is expected to be rejected in favour of the
    // program's own layout.
    writeText(pack + "LoginScene.csb", std::string(100000, '[') + std::string(100000, ']'));
    writeText(pack + "LoginScene/FieldBox.png", courseware::FaultPictures::hugePng());
    writeText(pack + "Common/ClientBg9.png", courseware::FaultPictures::hugeSvg());
    // Putting the pack first on the search path makes its files shadow the program's own
    // resources.
    engine::FileUtils::getInstance()->addSearchPath(pack, true);
    enterLoginScene();
    EXPECT_TRUE(logged("/Layouts/LoginScene.csb used instead of " + pack + "LoginScene.csb"));
    // The login picture claiming 30000x30000 is rejected against a 4096 limit, and the program's
    // own picture is shown.
    EXPECT_TRUE(logged("picture of 30000x30000 is larger than 4096x4096: " + pack + "LoginScene/FieldBox.png"));
    auto* box = dynamic_cast<engine::ui::ImageView*>(findByName("Img_Box"));
    ASSERT_NE(box, nullptr);
    // A non-zero renderer width shows a picture was loaded in place of the rejected one.
    EXPECT_GT(box->getVirtualRendererSize().width, 0.f) << "the program's own field box";
    // The same on the worker thread, which animations, the pair game and the topic screen use.
    std::string loaded = "none";
    engine::Director::getInstance()->getTextureCache()->addImageAsync(
        "Common/ClientBg9.png", [&loaded](engine::Texture2D* texture) { loaded = texture ? texture->getPath() : ""; });
    ASSERT_TRUE(waitFor([&loaded] { return loaded != "none"; }));
    // The path loaded is the last match for the name, the one after the pack's copy that was
    // placed first.
    EXPECT_EQ(loaded, engine::FileUtils::getInstance()->fullPathsForFilename("Common/ClientBg9.png").back());
    support::saveScreenshot("login_broken_pack");
    fillFields("teacher", "1234");
    clickLogin();
    ASSERT_TRUE(waitFor(courseSceneRuns));
    waitForLogo();

    // A pack layout that loads but is a bare window-sized node has no fields and no button.
    writeText(pack + "LoginScene.csb",
              R"({"format":"classroom-layout","version":1,"root":{"kind":"Node","size":[1280,720]}})");
    enterLoginScene();
    EXPECT_TRUE(logged(pack + "LoginScene.csb has no node \"UserName\""));
    // Though the pack layout lacks the fields, the login screen still has both fields and the
    // login button.
    EXPECT_NE(field("PassWord"), nullptr);
    EXPECT_NE(findByName("Btn_Login"), nullptr);
}

TEST_F(LoginSceneTest, TallWindowKeepsTheEdgesAndTheKeyboardPanelInPlace) {
    support::startHeadless(engine::Size(1280, 960));
    // 120 is half the 240 units the 960-high window adds above a 720-high layout.
    GDataManager::getInstance()->screenOffsetY = 120.f;
    enterLoginScene();
    const auto top = [](const std::string& name) {
        Node* node = findByName(name);
        return node ? node->convertToWorldSpaceAR(engine::Vec2::ZERO) : engine::Vec2(-1, -1);
    };
    // The exit button's anchor stays in the window's top right corner.
    EXPECT_EQ(top("Btn_Exit"), engine::Vec2(1280, 960));
    // The logo moves up by the extra 240 units: 710 in the default window, 950 here.
    EXPECT_FLOAT_EQ(top("Img_Logo").y, 950.f);
    // The version text stays 10 units above the bottom edge.
    EXPECT_FLOAT_EQ(top("Text_Version").y, 10.f);
    clickNode(field("UserName"));
    ASSERT_EQ(keyboards().size(), 1u);
    type("ab");
    EXPECT_EQ(field("UserName")->getString().substr(field("UserName")->getString().size() - 2), "ab");
    EXPECT_NEAR(cursor()->getPositionY(), fieldPoint(field("UserName"), 0).y, 0.5f);
    support::saveScreenshot("login_keyboard_tall");
    // A touch low on the window still lies on the keyboard's closing panel.
    support::tapAt(engine::Vec2(1270, 10));
    stepFrames(2);
    EXPECT_TRUE(keyboards().empty());
}
