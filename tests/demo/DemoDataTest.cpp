// The demo server's catalogue holds together, and the demo pages' stems say what their answers are.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>

#include "base/Value.h"
#include "platform/FileUtils.h"
#include "support/DemoTopics.h"

using namespace engine;

// The parse result is not checked; every caller indexes the returned document directly.
static rapidjson::Document catalogueFile(const std::string& name) {
    rapidjson::Document document;
    document.Parse(FileUtils::getInstance()->getStringFromFile(TEST_SOURCE_DIR "/server/data/" + name).c_str());
    return document;
}

// "1/2/" of the item's codes under those keys.
static std::string codes(const rapidjson::Value& item, std::initializer_list<const char*> keys) {
    // Keys are joined in the order given, so a lecture with type 1, subject 1 and grade 2 under
    // {"type", "subject", "grade"} gives "1/1/2/".
    std::string text;
    for (const char* key : keys) {
        text += std::to_string(item[key].GetInt()) + "/";
    }
    return text;
}

TEST(DemoData, EveryEnabledGradeHasAClassAndLecturesAndEveryLectureItsContent) {
    // grades and stages hold three-part keys such as "1/1/1/", classGrades holds only the grade
    // code such as "1/", and questioned holds five-part keys with phase and lesson added.
    std::set<std::string> grades, classGrades, stages, questioned; // "type/subject/grade/"; grades with a class
    const rapidjson::Document permissions = catalogueFile("permissions.json"), schools = catalogueFile("classes.json"),
                              questions = catalogueFile("questions.json"), courses = catalogueFile("courses.json");
    for (const auto& type : permissions.GetArray()) {
        for (const auto& subject : type["children"].GetArray()) {
            for (const auto& grade : subject["children"].GetArray()) {
                // A grade counts only when its type, its subject and the grade itself all have a
                // non-zero enabled flag.
                if (type["enabled"].GetInt() && subject["enabled"].GetInt() && grade["enabled"].GetInt()) {
                    grades.insert(codes(type, {"typeCode"}) + codes(subject, {"subjectCode"}) +
                                  codes(grade, {"gradeCode"}));
                }
            }
        }
    }
    for (const auto& school : schools.GetArray()) {
        for (const auto& grade : school["children"].GetArray()) {
            // A school's grade counts as having a class only when its children list is not empty.
            if (!grade["children"].Empty()) {
                classGrades.insert(codes(grade, {"gradeCode"}));
            }
        }
    }
    for (const auto& lecture : questions.GetArray()) {
        if (!lecture["questions"].Empty()) {
            questioned.insert(codes(lecture, {"type", "subject", "grade", "phase", "lesson"}));
        }
    }
    for (const auto& lecture : courses.GetArray()) {
        // The trailing slash lets file names be appended directly to package.
        const std::string id = lecture["package"].GetString(), package = support::demoPackage(id) + "/";
        SCOPED_TRACE(id);
        // Every lecture records its stage before the picture-book branch continues, so picture
        // books also cover their grades.
        stages.insert(codes(lecture, {"type", "subject", "grade"}));
        if (lecture["type"].GetInt() == 2) { // a picture book: its pages, its guide's pictures and its questions
            EXPECT_TRUE(std::filesystem::is_regular_file(package + "1.png"));
            EXPECT_TRUE(std::filesystem::is_regular_file(package + "Teach1.png")) << "its guide shows nothing";
            EXPECT_TRUE(questioned.count(codes(lecture, {"type", "subject", "grade", "phase", "lesson"})));
            continue;
        }
        // A lesson: its game and the movies and stills its navigation opens.
        const ValueMap plist = FileUtils::getInstance()->getValueMapFromFile(package + "Topic.plist");
        // The game's QNum, read through the nested Game map, must be positive.
        EXPECT_GT(valueOrNull(valueOrNull(plist, "Game").asValueMap(), "QNum").asInt(), 0) << "no game";
        // An empty or absent Addition list means the lesson has no addition movie, so only
        // AddMovie's two files are excused.
        const bool addition = !valueOrNull(plist, "Addition").asValueVector().empty();
        for (const std::string file : {"LecMovie", "SumMovie", "AddMovie"}) {
            for (const char* suffix : {".mp4", ".png"}) {
                // Each of LecMovie, SumMovie and AddMovie needs both an .mp4 and a .png under
                // mp4/, unless it is AddMovie and there is no addition.
                EXPECT_TRUE((!addition && file == "AddMovie") ||
                            std::filesystem::is_regular_file(package + "mp4/" + file + suffix))
                    << file << suffix;
            }
        }
    }
    for (const std::string& grade : grades) {
        EXPECT_TRUE(stages.count(grade)) << grade << " has no lectures";
        // The search for a slash starts at index 2, so for "1/1/1/" it finds the one at 3 and
        // leaves "1/", the grade code in the form classGrades stores.
        EXPECT_TRUE(classGrades.count(grade.substr(grade.find('/', 2) + 1))) << grade << " has no class";
    }
}

// A stem that names a rule (even or odd numbers, the number N, letters) is answered by exactly the pictures that
// follow it; a picture shows the number or letter of its file name ("shape3.png" 3, "letter_o.png" o).
TEST(DemoData, StemsThatNameARuleAreAnsweredByThePicturesTheyName) {
    // In shows, group 1 holds a shape's digits and group 2 a letter, and only one can match, so
    // joining both strings gives the shown value. In named, group 1 is even or odd, group 2 a
    // number, and groups 3 and 4 one or two letters.
    static const std::regex shows("(?:shape|small|tile|block)(\\d+)\\.png|letter_(\\w)\\.png"),
        named("(even|odd)|the number (\\d+)|the letters? (\\w)(?: and (\\w))?", std::regex::icase);
    // For a parity rule, the shown value must start with a digit and its remainder mod 2 must
    // equal whether the rule word starts with 'o': "shape3.png" gives 3 % 2 = 1, which follows
    // "odd" but not "even". Any other rule needs an exact match with the number or one of the
    // letters.
    const auto follows = [](const std::smatch& rule, const std::string& s) {
        if (rule[1].matched) {
            return !s.empty() && std::isdigit(s[0]) && std::stoi(s) % 2 == (std::tolower(rule.str(1)[0]) == 'o');
        }
        return s == rule.str(2) || (rule[3].matched && (s == rule.str(3) || s == rule.str(4)));
    };
    for (const support::CatalogueLecture& lecture : support::demoCatalogue()) {
        const ValueMap plist =
            FileUtils::getInstance()->getValueMapFromFile(support::demoPackage(lecture.package) + "/Topic.plist");
        for (const auto& [kind, topics] : valueOrNull(plist, "Subject").asValueMap()) {
            for (const Value& entry : topics.asValueVector()) {
                const ValueMap& topic = entry.asValueMap();
                const std::string stem = valueOrNull(topic, "Stem").asString();
                SCOPED_TRACE(lecture.package + ": " + stem);
                // One rule per answer group, in the order the stem names them ("odd ..., even ...").
                const std::vector<std::smatch> rules(std::sregex_iterator(stem.begin(), stem.end(), named), {});
                const ValueVector& answers = valueOrNull(topic, "Answers").asValueVector();
                const ValueVector& pictures =
                    valueOrNull(valueOrNull(topic, "Images").asValueMap(), "OperImgs").asValueVector();
                // A stem that names no rule checks nothing; otherwise there must be exactly one
                // answer group per rule, and a mismatch stops the whole test.
                ASSERT_TRUE(rules.empty() || answers.size() == rules.size());
                for (size_t g = 0; g < rules.size(); ++g) {
                    const ValueVector& group = answers[g].asValueVector();
                    for (size_t i = 0; i < pictures.size(); ++i) {
                        std::smatch m;
                        const std::string file = pictures[i].asString();
                        // A file name that fits neither pattern shows an empty value.
                        const std::string shown = std::regex_match(file, m, shows) ? m.str(1) + m.str(2) : "";
                        // Answers hold 1-based picture positions, so picture i is answered when
                        // its group contains i + 1.
                        const bool answered = std::any_of(group.begin(), group.end(),
                                                          [&](const Value& k) { return k.asInt() == int(i) + 1; });
                        // Both directions are checked: every picture that follows the rule is in
                        // the group, and every picture in the group follows it.
                        EXPECT_EQ(answered, follows(rules[g], shown)) << file;
                    }
                }
            }
        }
    }
}

// A lecture named for its subject asks about it on every page and in every question of its game.
TEST(DemoData, ALectureNamedForItsSubjectAsksAboutIt) {
    const struct {
        const char* package;
        std::regex subject;
    } units[] = {{"0101050201", std::regex("shape|circle|square|triangle|star", std::regex::icase)},
                 {"0101050301", std::regex("ribbon", std::regex::icase)},
                 {"0101050401", std::regex("clock", std::regex::icase)}};
    for (const auto& unit : units) {
        SCOPED_TRACE(unit.package);
        const ValueMap plist =
            FileUtils::getInstance()->getValueMapFromFile(support::demoPackage(unit.package) + "/Topic.plist");
        std::vector<std::string> asked;
        for (const auto& [kind, topics] : valueOrNull(plist, "Subject").asValueMap()) {
            for (const Value& topic : topics.asValueVector()) {
                asked.push_back(valueOrNull(topic.asValueMap(), "Stem").asString());
            }
        }
        for (const Value& question :
             valueOrNull(valueOrNull(plist, "Game").asValueMap(), "Questions").asValueVector()) {
            asked.push_back(question.asString());
        }
        // The page stems and the game's questions together must number at least 13.
        EXPECT_GE(asked.size(), 13u);
        for (const std::string& text : asked) {
            // regex_search accepts the subject word anywhere in the text, in any case.
            EXPECT_TRUE(std::regex_search(text, unit.subject)) << text;
        }
    }
}
