/*
 * Tests the subject list: entering it clears the previous choice and course lists, lays subjects
 * out in pages of six, and choosing one sends one getCourseList request per grade. Each reply is
 * filed into CoursewareManager's lists by grade, with a download state derived from the stored
 * package rows and folders. The scene then opens GradeScene, TouLectureScene or TouGradeScene
 * according to the subject's play mode. The fixture builds a course type in GDataManager, finds
 * and clicks subject buttons, looks up filed records, and seeds downloaded packages. Other tests
 * point HttpManager's baseUrl at faulty or scripted servers to check that a failed or abandoned
 * round ends cleanly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "NavigationFixture.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "net/CoursewareManager.h"
#include "net/HttpManager.h"
#include "net/SqManager.h"
#include "scenes/CourseScene.h"
#include "scenes/GradeScene.h"
#include "scenes/SubjectScene.h"
#include "scenes/TouGradeScene.h"
#include "scenes/TouLectureScene.h"
#include "support/DemoTopics.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

using support::click;
using support::findByName;

// Fixture for these tests. Its helpers read and write the GDataManager, CoursewareManager and
// SqManager singletons directly, so each test sets up only the state it needs.
class SubjectSceneTest : public navigation::NavigationTest {
protected:
    // One course type 1 holding subject 1 of that play mode with those grades, and further plain subjects.
    static void setSubject(int playMode, std::initializer_list<int> grades, int extraSubjects = 0) {
        // The course type and its subjects are enabled so the scene shows them and lets them be
        // clicked.
        CourseTypeRecord type;
        type.typeCode = 1;
        type.enabled = 1;
        type.typeName = "Lessons";
        SubjectRecord subject;
        subject.subjectCode = 1;
        subject.enabled = 1;
        subject.playMode = playMode;
        // Grades are keyed by their code, so a repeated code yields a single grade. An empty list
        // gives a subject without grades.
        for (int code : grades) {
            subject.grades[code].gradeCode = code;
            subject.grades[code].enabled = 1;
        }
        type.subjects[1] = subject;
        // The extra subjects take codes 2 to extraSubjects + 1. For example, 6 extras give codes 2
        // to 7, seven subjects in all. They have no grades and play mode 0.
        for (int code = 2; code <= extraSubjects + 1; ++code) {
            type.subjects[code].subjectCode = code;
            type.subjects[code].enabled = 1;
        }
        // Replaces every course type, so type 1 is the only one the scene can list.
        GDataManager::getInstance()->courseTypes = {{1, type}};
        GDataManager::getInstance()->courseTypeCode = 1;
    }

    // Matches a button's tag against the subject code among the buttons of the page shown. Returns
    // null when the subject sits on another page or does not exist.
    engine::Node* subjectButton(int code) const {
        for (engine::Node* button : courseButtons()) {
            if (button->getTag() == code) {
                return button;
            }
        }
        return nullptr;
    }

    // Clicks the button of that subject on the page shown.
    void chooseSubject(int code) {
        engine::Node* button = subjectButton(code);
        // As an ASSERT inside a void helper, a failure returns from this helper only. The calling
        // test records the failure and goes on.
        ASSERT_NE(button, nullptr) << "subject " << code;
        click(button);
    }

    // The record filed under listGrade with that identify code; null when none.
    static const CoursewareData* filed(int listGrade, const std::string& identify) {
        auto& lists = CoursewareManager::getInstance()->lists;
        auto list = lists.find(listGrade);
        if (list == lists.end()) {
            return nullptr;
        }
        for (const CoursewareData& record : list->second) {
            if (record.Identify == identify) {
                // Points into the stored list, so each check calls filed again rather than keeping
                // the pointer across further steps.
                return &record;
            }
        }
        return nullptr;
    }

    // A downloaded package as the download queue leaves it: its row and, when wanted, its folder.
    void addPackage(const std::string& identify, const std::string& hash, bool withFolder) {
        // Only the identify code and hash are set. This is enough for the scene to compare the row
        // against the server's package.
        CoursewareData row;
        row.Identify = identify;
        row.Hash = hash;
        SqManager::getInstance()->insertCourseware(row);
        if (withFolder) {
            // Leaving out the folder models a package whose files were removed while its row
            // stayed.
            std::filesystem::create_directories(FileManager::getInstance()->getNetResPath() + identify);
        }
    }

    // Digest of the zip the test server serves, so a row holding it counts as up to date.
    static std::string serverHash(const std::string& identify) {
        courseware::DataFolder folder(courseware::CoursewareServer::defaultDataDir());
        return folder.digest("courseware/" + identify + ".zip");
    }

    // Counts logged responses, so a test can step frames until each scripted reply has arrived.
    int loggedResponses() const { return countLogged("request http response"); }
};

TEST_F(SubjectSceneTest, ShowsTheCourseTypesSubjectsUnderItsName) {
    loadCatalogue();
    GDataManager* data = GDataManager::getInstance();
    // Stale choices and non-empty lists are seeded so the checks below show that entering resets
    // them.
    data->courseTypeCode = 1;
    data->subjectCode = 9;
    data->gradeCode = 9;
    data->classIdSelected = 9;
    CoursewareManager::getInstance()->lists[7].push_back(CoursewareData());
    CoursewareManager::getInstance()->currentList.push_back(CoursewareData());
    auto* scene = SubjectScene::create();
    enter(scene);
    // Only the course type survives entry. Subject, grade and class go back to 0, and both course
    // lists are emptied.
    EXPECT_EQ(data->courseTypeCode, 1);
    EXPECT_EQ(data->subjectCode, 0);
    EXPECT_EQ(data->gradeCode, 0);
    EXPECT_EQ(data->classIdSelected, 0);
    EXPECT_TRUE(CoursewareManager::getInstance()->lists.empty());
    EXPECT_TRUE(CoursewareManager::getInstance()->currentList.empty());

    auto* title = dynamic_cast<engine::ui::Text*>(findByName("Text_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Classroom Lessons");
    ASSERT_NE(findByName("Img_Title"), nullptr);
    // The title image's y equals the window height, placing it at the top edge.
    EXPECT_FLOAT_EQ(findByName("Img_Title")->getPositionY(), engine::Director::getInstance()->getWinSize().height);

    const auto buttons = courseButtons();
    // The catalogue's course type 1 has three subjects.
    ASSERT_EQ(buttons.size(), 3u);
    const engine::Size panel = findByName("Panel_Layout")->getContentSize();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->getTag(), i + 1);
        // Three columns at odd sixths of the panel width. i = 0 gives width/6, i = 1 gives
        // width/2, i = 2 gives 5·width/6. The first row sits at three quarters of the panel
        // height.
        EXPECT_FLOAT_EQ(buttons[i]->getPositionX(), static_cast<float>(2 * i + 1) * panel.width / 6.f);
        EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), panel.height * 0.75f);
    }
    // "Science" is locked.
    EXPECT_FALSE(dynamic_cast<engine::ui::Button*>(buttons[2])->isBright());
    EXPECT_FALSE(dynamic_cast<engine::ui::Button*>(buttons[2])->isTouchEnabled());
    // Three subjects fit on one page.
    EXPECT_EQ(scene->getPageCount(), 1);
    support::saveScreenshot("subject");
}

TEST_F(SubjectSceneTest, SevenSubjectsMakeTwoPages) {
    // Subject 1 plus six extras makes seven subjects.
    setSubject(1, {}, 6);
    auto* scene = SubjectScene::create();
    enter(scene);
    EXPECT_EQ(scene->getPageCount(), 2);
    EXPECT_EQ(courseButtons().size(), 6u);
    // A page holds two rows of three, so the sixth button is in the lower row at a quarter of the
    // panel height.
    EXPECT_FLOAT_EQ(courseButtons()[5]->getPositionY(), findByName("Panel_Layout")->getContentSize().height * 0.25f);
    // The seventh subject starts page 2 in the first slot.
    ASSERT_TRUE(click("Btn_Next"));
    const auto buttons = courseButtons();
    ASSERT_EQ(buttons.size(), 1u);
    const engine::Size panel = findByName("Panel_Layout")->getContentSize();
    EXPECT_EQ(buttons[0]->getTag(), 7);
    EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), panel.width / 6.f);
    EXPECT_FLOAT_EQ(buttons[0]->getPositionY(), panel.height * 0.75f);
    // Next on the last page leaves the page at 2.
    ASSERT_TRUE(click("Btn_Next"));
    EXPECT_EQ(scene->getPage(), 2);
}

TEST_F(SubjectSceneTest, FetchesEveryGradeAndFilesItsCoursewareWithItsState) {
    loadCatalogue();
    // The table must exist before addPackage inserts rows into it.
    SqManager::getInstance()->initCoursewareTable();
    addPackage("0101010101", serverHash("0101010101"), true);  // ready
    addPackage("0101010102", "an older hash", true);           // outdated
    addPackage("0101010103", serverHash("0101010103"), false); // folder gone
    addPackage("0101010104", serverHash("0101010104"), true);  // queued wins over ready
    addPackage("0101010105", "an older hash", true);           // its new version downloaded, being extracted
    CoursewareManager* courseware = CoursewareManager::getInstance();
    // Downloads 0101010105's new version from the test server. The wait below lets it finish so
    // only its extraction result is still pending.
    courseware->addDownloadTask({"0101010105", server.origin() + "/files/courseware/0101010105.zip", "", ""});
    ASSERT_TRUE(waitFor([courseware] { return courseware->queue.empty() && courseware->busy == 0; }));
    // The extraction's result waits on the storage service's tick, held here.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->pauseTarget(SqManager::getInstance());
    courseware->busy = 1; // the queue must not start downloading here
    // The unreachable address does not matter: with busy set, this entry stays queued and should
    // read as state 2.
    courseware->queue.push_back({"0101010104", "http://127.0.0.1:1/none.zip", "", "0101010104"});

    GDataManager::getInstance()->courseTypeCode = 1;
    enter(SubjectScene::create());
    chooseSubject(1);
    // In the catalogue, subject 1 of course type 1 leads to the grade scene.
    ASSERT_TRUE(waitForScene<GradeScene>());
    EXPECT_EQ(GDataManager::getInstance()->subjectCode, 1);

    const auto requests = requestsNamed("getCourseList");
    // One request per grade of subject 1, sent in grade order 1, 2, 5, each carrying that grade
    // with the subject and type codes.
    ASSERT_EQ(requests.size(), 3u);
    const char* grades[] = {"1", "2", "5"};
    for (size_t i = 0; i < requests.size(); ++i) {
        const courseware::FormFields expected{{"gradeCode", grades[i]}, {"subjectCode", "1"}, {"typeCode", "1"}};
        EXPECT_EQ(requests[i].fields, expected);
    }

    ASSERT_EQ(courseware->lists.size(), 3u);
    // Grade 1's list holds exactly the catalogue's lectures under 1/1/1/.
    EXPECT_EQ(courseware->lists[1].size(), static_cast<size_t>(support::catalogueLectures("1/1/1/")));
    EXPECT_EQ(courseware->lists[2].size(), 1u);
    EXPECT_EQ(courseware->lists[5].size(), 9u);
    // The index equals stage 1's lecture count, so it points at the first record after stage 1,
    // namely stage 2's first lecture.
    EXPECT_EQ(courseware->lists[1][support::catalogueLectures("1/1/1/1/")].Identify, "0101010201")
        << "after stage 1's lectures and tours";
    for (const char* identify : {"0101010101", "0101010102", "0101010103", "0101010104", "0101010105"}) {
        ASSERT_TRUE(filed(1, identify)) << identify;
    }
    // States seen per seeded case: 1 for the ready package, 4 for the older hash, 5 when the
    // folder is gone (and downloaded is false), 2 for queued and for being extracted.
    EXPECT_EQ(filed(1, "0101010101")->state, 1);
    EXPECT_TRUE(filed(1, "0101010101")->downloaded);
    EXPECT_EQ(filed(1, "0101010102")->state, 4);
    EXPECT_EQ(filed(1, "0101010103")->state, 5);
    EXPECT_FALSE(filed(1, "0101010103")->downloaded);
    EXPECT_EQ(filed(1, "0101010104")->state, 2);
    EXPECT_EQ(filed(1, "0101010105")->state, 2);
    // Lets the held extraction result through before the grade 5 checks.
    scheduler->resumeTarget(SqManager::getInstance());
    // This grade 5 record is filed with state 5 and the lecture name from the reply.
    ASSERT_TRUE(filed(5, "0101050106"));
    EXPECT_EQ(filed(5, "0101050106")->state, 5);
    EXPECT_EQ(filed(5, "0101050106")->LectureName, "Unit test");

    // The panel the requests left went with the scene.
    support::stepFrames(2);
    EXPECT_EQ(HttpManager::getInstance()->getLoadingPanel(), nullptr);
}

TEST_F(SubjectSceneTest, OtherPlayModesLoadThePupilsAndOpenTheirLists) {
    loadCatalogue();
    // "Story Time" has a subject without grades: one request for grade 0, then straight to its lectures.
    GDataManager::getInstance()->courseTypeCode = 3;
    enter(SubjectScene::create());
    chooseSubject(5);
    ASSERT_TRUE(waitForScene<TouLectureScene>());
    const auto requests = requestsNamed("getCourseList");
    ASSERT_EQ(requests.size(), 1u);
    // A subject without grades is requested with gradeCode 0.
    EXPECT_EQ(requests[0].field("gradeCode"), "0");
    ASSERT_TRUE(filed(0, "0305010101"));
    // The record is filed under list 0, yet keeps its own grade code 1.
    EXPECT_EQ(filed(0, "0305010101")->GradeCode, 1);
    EXPECT_FALSE(GDataManager::getInstance()->students.empty());
    support::stepFrames(2);
    EXPECT_EQ(HttpManager::getInstance()->getLoadingPanel(), nullptr);

    // "Picture Books" has grades.
    server.clearRecords();
    GDataManager::getInstance()->courseTypeCode = 2;
    enter(SubjectScene::create());
    chooseSubject(4);
    ASSERT_TRUE(waitForScene<TouGradeScene>());
    // Two requests, one per grade of that subject.
    EXPECT_EQ(requestsNamed("getCourseList").size(), 2u);
    ASSERT_TRUE(filed(1, "0204010102"));
    EXPECT_TRUE(filed(2, "0204020101"));
}

TEST_F(SubjectSceneTest, AnUnknownPlayModeIsLoggedAndTheSceneStays) {
    logIn();
    // Play mode 7 matches none of the scene's cases.
    setSubject(7, {1});
    auto* scene = SubjectScene::create();
    enter(scene);
    chooseSubject(1);
    ASSERT_TRUE(support::waitFor([&] { return logged("error course type : 7"); }));
    // The scene stays and the loading panel is removed, so the teacher can still choose.
    EXPECT_EQ(runningAs<SubjectScene>(), scene);
    EXPECT_EQ(HttpManager::getInstance()->getLoadingPanel(), nullptr);
}

TEST_F(SubjectSceneTest, ARefusedCourseListLeavesTheSceneUsable) {
    loadCatalogue();
    GDataManager::getInstance()->courseTypeCode = 1;
    auto* scene = SubjectScene::create();
    enter(scene);
    // A refusal, and replies that cannot be read (text, an array, too deep, too long): each ends the round.
    const std::pair<const char*, const char*> faults[] = {{"status5", "x"},
                                                          {"notjson", "The server sent a bad reply to getCourseList."},
                                                          {"array", "The server sent a bad reply to getCourseList."},
                                                          {"deep", "The server sent a bad reply to getCourseList."},
                                                          {"huge", "The server sent a bad reply to getCourseList."}};
    // Each round logs one "getCourseList failed", so after round n the count is n.
    int failures = 0;
    for (const auto& [fault, tip] : faults) {
        SCOPED_TRACE(fault);
        expectTip(tip);
        // Routes this round's requests to the server's fault path named by fault.
        HttpManager::getInstance()->baseUrl = server.origin() + "/fault/" + fault + "/";
        chooseSubject(1);
        ASSERT_TRUE(support::waitFor([&] { return !tipText().empty(); }));
        EXPECT_EQ(tipText(), tip);
        // The round's other requests are dropped, unheard.
        ASSERT_TRUE(support::waitFor([] { return !HttpManager::getInstance()->isAwaitingReply("getCourseList"); }));
        EXPECT_EQ(countLogged("getCourseList failed"), ++failures);
        EXPECT_EQ(HttpManager::getInstance()->getLoadingPanel(), nullptr);
        // No replies are still counted, so the next choice starts a fresh round.
        EXPECT_EQ(scene->getPendingReplies(), 0);
        EXPECT_EQ(runningAs<SubjectScene>(), scene);

        // One tip for the round; once closed, the teacher can try again or go back.
        ASSERT_TRUE(click("Button1"));
        support::stepFrames(2);
        EXPECT_EQ(tipText(), "");
    }
    // Restoring the real server shows that the scene still works after five failed rounds.
    HttpManager::getInstance()->baseUrl = server.baseUrl();
    chooseSubject(2);
    ASSERT_TRUE(waitForScene<GradeScene>());
    // Subject 2 has two lectures in grade 1.
    EXPECT_EQ(CoursewareManager::getInstance()->lists[1].size(), 2u);
    // The grade scene's animations load behind a layer that takes the touches.
    ASSERT_TRUE(support::waitFor([] { return findByName("Img_LoadingBg") == nullptr; }));
    // Return leads from the grade scene to the subject scene, then to the course scene.
    ASSERT_TRUE(click("Btn_Return"));
    ASSERT_TRUE(waitForScene<SubjectScene>());
    ASSERT_TRUE(click("Btn_Return"));
    EXPECT_TRUE(waitForScene<CourseScene>());
}

// Lecture codes "abc", 1.5, 99999999999 and a "text1" of letters would all read as lecture 0.
TEST_F(SubjectSceneTest, LecturesWhoseCodesAreNoIntegersAreNeverDownloaded) {
    loadCatalogue();
    GDataManager::getInstance()->courseTypeCode = 1;
    enter(SubjectScene::create());
    // The fault path returns lectures with malformed codes from getCourseList.
    HttpManager::getInstance()->baseUrl = server.origin() + "/fault/badcodes/on/getCourseList/";
    chooseSubject(2);
    ASSERT_TRUE(waitForScene<GradeScene>());
    CoursewareManager* courseware = CoursewareManager::getInstance();
    ASSERT_EQ(courseware->lists[1].size(), 4u);
    for (const CoursewareData& record : courseware->lists[1]) {
        // The download queue refuses each such record, so none of them is ever fetched.
        EXPECT_FALSE(courseware->addDownloadTask({record.Identify, record.Url, "", ""})) << record.Identify;
    }
}

TEST_F(SubjectSceneTest, TheHungRequestsOfAFailedChoiceDoNotHoldUpTheNextOne) {
    loadCatalogue();
    GDataManager::getInstance()->courseTypeCode = 1;
    enter(SubjectScene::create());
    // Grade 1's request fails at once and ends the round; those of grades 2 and 3 would hang.
    HttpManager::getInstance()->baseUrl = server.origin() + "/fault/stall/";
    // The tip is expected before the choice, since the failure comes at once.
    expectTip("The server sent a bad reply to getCourseList.");
    chooseSubject(1);
    ASSERT_TRUE(support::waitFor([&] { return !tipText().empty(); }));
    // Grade 2's transfer is stopped and grade 3's never sent, before anything else is pressed.
    ASSERT_TRUE(support::waitFor([] { return !HttpManager::getInstance()->isAwaitingReply("getCourseList"); }));
    // Closes the tip so the next subject can be clicked.
    ASSERT_TRUE(click("Button1"));
    HttpManager::getInstance()->baseUrl = server.baseUrl();
    chooseSubject(2);
    ASSERT_TRUE(waitForScene<GradeScene>());
    // Grade 1 of subject 2 holds two lectures, filed normally despite the dropped round.
    EXPECT_EQ(CoursewareManager::getInstance()->lists[1].size(), 2u);
    const auto sent = requestsNamed("getCourseList");
    // Grade 1's, and grade 2's unless it was stopped before it reached the server; never grade 3's.
    const auto sentOfGrade = [&sent](const char* grade) {
        return std::count_if(sent.begin(), sent.end(), [grade](const auto& r) {
            return r.field("subjectCode") == "1" && r.field("gradeCode") == grade;
        });
    };
    EXPECT_EQ(sentOfGrade("1"), 1);
    EXPECT_LE(sentOfGrade("2"), 1);
    EXPECT_EQ(sentOfGrade("3"), 0);
    // Both of the failed round's other requests are logged as dropped: grade 2's stopped transfer
    // and grade 3's unsent one.
    EXPECT_EQ(countLogged("getCourseList dropped"), 2);
    // Asks the test server to release the request it holds stalled.
    ASSERT_TRUE(httplib::Client(server.origin()).Get("/fault/release"));
}

TEST_F(SubjectSceneTest, WaitsForEveryReplyAndReadsEachWithCare) {
    navigation::ScriptedServer scripted;
    HttpManager::getInstance()->baseUrl = scripted.baseUrl();
    setSubject(1, {1, 2, 3});
    auto* scene = SubjectScene::create();
    enter(scene);
    chooseSubject(1);
    // One pending reply per grade: three after the click.
    EXPECT_EQ(scene->getPendingReplies(), 3);

    // "text1" gives the codes of the identify code; the record stays in the list of its "grade".
    scripted.answer(R"([{"id":1,"type":1,"subject":1,"grade":1,"phase":9,"lesson":9,"text1":"2105"}])");
    ASSERT_TRUE(support::stepUntil([&] { return loggedResponses() == 1; }));
    // Two more frames let the scene act on the reply before the checks.
    support::stepFrames(2);
    EXPECT_EQ(runningAs<SubjectScene>(), scene);
    EXPECT_EQ(scene->getPendingReplies(), 2);
    // text1 "2105" reads as grade 2, stage 1, lecture 05, giving identify 0101020105, while
    // "phase" and "lesson" are ignored. It is still filed under list 1, its "grade". State 5 means
    // no package was stored.
    ASSERT_TRUE(filed(1, "0101020105"));
    EXPECT_EQ(filed(1, "0101020105")->StageCode, 1);
    EXPECT_EQ(filed(1, "0101020105")->state, 5);

    // A "data" that is no array files nothing but still counts.
    scripted.answer(R"({"grade":2})");
    ASSERT_TRUE(support::waitFor([&] { return loggedResponses() == 2; }));
    support::stepFrames(2);
    EXPECT_EQ(runningAs<SubjectScene>(), scene);
    EXPECT_EQ(scene->getPendingReplies(), 1);
    // The reply for grade 2 added no list, so only grade 1's list exists.
    EXPECT_EQ(CoursewareManager::getInstance()->lists.size(), 1u);

    // A "text1" too short for its codes reads the missing ones as 0.
    scripted.answer(R"([{"id":2,"type":1,"subject":1,"grade":3,"phase":4,"lesson":5,"text1":"3"}])");
    // The last reply ends the round and opens the grade scene.
    ASSERT_TRUE(waitForScene<GradeScene>());
    // "3" gives grade 3, with stage and lecture 0, so the identify ends in 030000.
    ASSERT_TRUE(filed(3, "0101030000"));
}

// The scene going, or another choice once the panel went with another sender's reply, ends the round: its
// requests are dropped, the one held no longer takes the connection, and nothing of them is filed.
TEST_F(SubjectSceneTest, WhatEndsARoundDropsItsRequests) {
    const std::function<void()> ends[] = {[] { engine::Director::getInstance()->replaceScene(CourseScene::create()); },
                                          [this] {
                                              HttpManager::getInstance()->removeLoading();
                                              chooseSubject(2);
                                          }};
    for (const auto& end : ends) {
        // A fresh scripted server each pass, so no earlier requests are counted.
        navigation::ScriptedServer scripted;
        HttpManager::getInstance()->baseUrl = scripted.baseUrl();
        // Two grades give two requests, and the extra subject 2 is what the second ending clicks.
        setSubject(1, {1, 2}, 1);
        enter(SubjectScene::create());
        // Taken as a baseline because the log keeps the drops of earlier passes.
        const int dropped = countLogged("getCourseList dropped");
        chooseSubject(1);
        // Only the first request has reached the server. The second is held back until it is
        // answered.
        ASSERT_TRUE(support::waitFor([&] { return scripted.received() == 1; }));
        end();
        // Both requests of the round, the one sent and the one held, are dropped.
        ASSERT_TRUE(support::waitFor([&] { return countLogged("getCourseList dropped") == dropped + 2; }));
        EXPECT_TRUE(CoursewareManager::getInstance()->lists.empty());
    }
}

} // namespace
