// Index of this file:
// [SECTION] Small helpers
// [SECTION] Making the screen
// [SECTION] Counts, pages and the pupils' list
// [SECTION] Dragging a pupil into a group
// [SECTION] Group counts and random groups
// The way into the lesson (the confirm, the opening video, the lecture's file list) is in GroupSceneLesson.cpp.

#include "scenes/GroupScene.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "base/Touch.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/DragTools.h"
#include "common/GDataManager.h"
#include "common/UITools.h"
#include "scenes/SceneWidgets.h"
#include "ui/Text.h"
#include "ui/Widget.h"

using engine::Node;
using engine::StringUtils::format;

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Small helpers
//----------------------------------------------------------------------------------------------------------------------

namespace {

// Pupils shown on one page of the list, matching the slots "ListPos1" to "ListPos4".
constexpr int kPerPage = 4;

// 2 to 4, the counts that have a "GroupBtn" button and a "GroupPanel" panel.
bool isGroupCount(int count) {
    return count >= 2 && count <= 4;
}

// Scale of a head in a group slot, by group count.
float groupIconScale(int count) {
    return count == 2 ? 0.83f : 0.8f;
}

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Making the screen
//----------------------------------------------------------------------------------------------------------------------

GroupScene::~GroupScene() {
    // Called on leaving the scene, if one was set after init cleared it.
    if (returnCallback) {
        returnCallback();
    }
}

bool GroupScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    AudioManager::getInstance()->playBackgroundMusic();
    returnCallback = nullptr;
    // Touches go to onTouchBegan, onTouchMoved and onTouchEnded below.
    DragTools::listenToTouches(this);
    refreshList();
    refreshGroups();
    // Runs every frame, so the page buttons keep up with the list as pupils are moved.
    schedule([this](float dt) { updatePageButtons(dt); }, "GroupPageButtons");
    opening.startCheck();
    return true;
}

void GroupScene::initData() {
    groupPanel = nullptr;
    page = 1;
    GDataManager* data = GDataManager::getInstance();
    // Any stored count outside 2 to 4 falls back to 2, so the names built from it in initRes
    // exist.
    if (!isGroupCount(data->groupCount)) {
        data->groupCount = 2;
    }
}

void GroupScene::initRes() {
    rootNode = UITools::createCsbNode("GroupScene.csb");
    if (!rootNode) {
        return;
    }
    addChild(rootNode);
    SceneWidgets::bindClick(
        rootNode, "Btn_Return", [this] { onReturn(); }, true);
    SceneWidgets::bindClick(
        rootNode, "ConfirmBtn", [this] { onConfirm(); }, false);
    SceneWidgets::bindClick(
        rootNode, "RandomBtn", [this] { randomGroup(); }, false);
    SceneWidgets::bindClick(
        rootNode, "ResetBtn", [this] { resetGroups(); }, false);
    // One button per count; each button resets the groups to its count through onGroupCount.
    for (int count = 2; count <= 4; ++count) {
        SceneWidgets::bindClick(
            rootNode, format("GroupBtn%d", count), [this, count] { onGroupCount(count); }, false);
    }
    const int count = GDataManager::getInstance()->groupCount;
    groupButton = SceneWidgets::find<engine::ui::Widget>(rootNode, format("GroupBtn%d", count));
    if (groupButton) {
        groupButton->setHighlighted(true);
    }
    groupPanel = SceneWidgets::find(rootNode, format("GroupPanel%d", count));
    if (groupPanel) {
        groupPanel->setVisible(true);
    }
    SceneWidgets::bindClick(
        rootNode, "PageUpBtn", [this] { onPage(-1); }, false);
    SceneWidgets::bindClick(
        rootNode, "PageDownBtn", [this] { onPage(1); }, false);
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Counts, pages and the pupils' list
//----------------------------------------------------------------------------------------------------------------------

int GroupScene::countSigned() const {
    // Only pupils marked as signed take part in grouping.
    int count = 0;
    for (const StudentRecord& pupil : GDataManager::getInstance()->students) {
        count += pupil.isSign ? 1 : 0;
    }
    return count;
}

int GroupScene::countUnassigned() const {
    return static_cast<int>(getGroupMembers(0).size());
}

// Group 0 is the unassigned list. The result holds indexes into the students vector, in its order,
// and only for signed pupils.
std::vector<int> GroupScene::getGroupMembers(int group) const {
    std::vector<int> members;
    const auto& students = GDataManager::getInstance()->students;
    for (size_t i = 0; i < students.size(); ++i) {
        if (students[i].isSign && students[i].group == group) {
            members.push_back(static_cast<int>(i));
        }
    }
    return members;
}

int GroupScene::pageCount() const {
    // Only the pupils still to group are listed.
    return SceneWidgets::pageCountOf(static_cast<size_t>(countUnassigned()), kPerPage);
}

// Keeps page within 1 to the page count. With no pupils to list, it is page 1.
int GroupScene::clampedPage() const {
    return std::clamp(page, 1, std::max(1, pageCount()));
}

Node* GroupScene::addHeadIcon(int index, const engine::Vec2& pos, float scale) {
    Node* icon = UITools::createHeadItem(GDataManager::getInstance()->students[static_cast<size_t>(index)]);
    if (!icon) {
        return nullptr;
    }
    // By its place in the list: ids need not be unique (pupils of "Student.plist" next to the server's).
    icon->setTag(index);
    icon->setPosition(pos);
    icon->setScale(scale);
    rootNode->addChild(icon);
    return icon;
}

void GroupScene::refreshList() {
    // The old icons go first; the list is rebuilt from the data each time.
    SceneWidgets::removeAll(listIcons);
    if (!rootNode) {
        return;
    }
    // A page can run empty when pupils leave the list, so it is pulled back into range before
    // anything is drawn.
    page = clampedPage();
    updatePageText();
    const std::vector<int> list = getGroupMembers(0);
    // When every signed pupil is in a group, the "none" panel replaces the list.
    SceneWidgets::show(rootNode, "ListPanel", !list.empty());
    SceneWidgets::show(rootNode, "ListNonePanel", list.empty());
    for (int i = 0; i < kPerPage; ++i) {
        // For example, page 2 shows list entries 4 to 7; entries past the end get no slot and no
        // icon.
        const int index = (page - 1) * kPerPage + i;
        Node* slot = index >= 0 && index < static_cast<int>(list.size())
                         ? SceneWidgets::find(rootNode, format("ListPos%d", i + 1))
                         : nullptr;
        if (Node* icon = slot ? addHeadIcon(list[static_cast<size_t>(index)], slot->getPosition(), 1.f) : nullptr) {
            listIcons.push_back(icon);
        }
    }
}

void GroupScene::updatePageText() {
    SceneWidgets::setText(rootNode, "PageText11", format("%d", page));
    SceneWidgets::setText(rootNode, "PageText12", format("%d", pageCount()));
}

void GroupScene::refreshGroups() {
    // Icons are rebuilt from each pupil's group, so the data decides what is drawn and the old
    // nodes are removed.
    SceneWidgets::removeAll(groupIcons);
    if (!groupPanel) {
        return;
    }
    const int count = GDataManager::getInstance()->groupCount;
    const float offsetY = GDataManager::getInstance()->screenOffsetY;
    for (int group = 1; group <= count; ++group) {
        const std::vector<int> members = getGroupMembers(group);
        for (size_t k = 0; k < members.size(); ++k) {
            // A group with more members than slots shows the ones that fit.
            Node* slot = UITools::seekChildByName(groupPanel, format("GroupPos%d%d%d", count, group, int(k) + 1));
            if (!slot) {
                break;
            }
            // The stored screen offset is added to the slot's height.
            const engine::Vec2 pos(slot->getPositionX(), slot->getPositionY() + offsetY);
            if (Node* icon = addHeadIcon(members[k], pos, groupIconScale(count))) {
                groupIcons.push_back(icon);
            }
        }
    }
}

void GroupScene::onPage(int delta) {
    // The page is not checked here, because refreshList clamps it.
    page += delta;
    refreshList();
}

void GroupScene::updatePageButtons(float) {
    const int count = pageCount();
    // count is read before this refresh, but the refresh only clamps page and does not change the
    // pupils.
    if (page != clampedPage()) {
        refreshList();
    }
    Node* up = UITools::seekChildByName(rootNode, "PageUpBtn");
    Node* down = UITools::seekChildByName(rootNode, "PageDownBtn");
    if (!up || !down) {
        return;
    }
    // These tests run in order and the last that matches wins. On page 1 of 1 both buttons end up
    // hidden; on a middle page both are left as they were.
    if (page == 1) {
        up->setVisible(false);
        down->setVisible(true);
    }
    if (page == count) {
        up->setVisible(true);
        down->setVisible(false);
    }
    if (count <= 1) {
        up->setVisible(false);
        down->setVisible(false);
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Dragging a pupil into a group
//----------------------------------------------------------------------------------------------------------------------

bool GroupScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Each touch starts with no icon picked, so a missed touch leaves nothing to move.
    draggedIcon = nullptr;
    dragStartPos = engine::Vec2::ZERO;
    const engine::Vec2 location = touch->getLocation();
    // List icons are tried before group icons; the first icon hit is dragged.
    for (const std::vector<Node*>* icons : {&listIcons, &groupIcons}) {
        draggedIcon = DragTools::firstHit(*icons, location);
        if (draggedIcon) {
            dragStartPos = draggedIcon->getPosition();
            return true;
        }
    }
    return false;
}

void GroupScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (draggedIcon) {
        DragTools::placeAt(draggedIcon, touch->getLocation());
    }
}

void GroupScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!draggedIcon) {
        return;
    }
    auto& students = GDataManager::getInstance()->students;
    // The tag is the pupil's index in students, set by addHeadIcon; an index out of range moves
    // nobody.
    const int index = draggedIcon->getTag();
    StudentRecord* pupil =
        index >= 0 && index < static_cast<int>(students.size()) ? &students[static_cast<size_t>(index)] : nullptr;
    const engine::Vec2 location = touch->getLocation();
    // A drop on the list panel takes the pupil out of any group.
    if (DragTools::hits(UITools::seekChildByName(rootNode, "ListPanel"), location)) {
        if (pupil) {
            pupil->group = 0;
        }
        // Cleared to mark the drop as taken, so the icon is not moved back below.
        draggedIcon = nullptr;
    } else if (groupPanel) {
        const int count = GDataManager::getInstance()->groupCount;
        for (int group = 1; group <= count; ++group) {
            if (DragTools::hits(UITools::seekChildByName(groupPanel, format("GroupBg%d", group)), location)) {
                if (pupil) {
                    pupil->group = group;
                }
                draggedIcon = nullptr;
                break;
            }
        }
    }
    // Dropped outside the list and every group: the icon goes back to where the drag began and the
    // pupil's group is unchanged.
    if (draggedIcon) {
        draggedIcon->setPosition(dragStartPos);
        draggedIcon = nullptr;
    }
    // Both refreshes remove and rebuild every icon, including the dragged one, which is why the
    // pointer is cleared first.
    refreshList();
    refreshGroups();
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Group counts and random groups
//----------------------------------------------------------------------------------------------------------------------

void GroupScene::onGroupCount(int count) {
    // An invalid count is logged and changes nothing.
    if (!isGroupCount(count)) {
        engine::log("error group count: %d", count);
        return;
    }
    GDataManager::getInstance()->groupCount = count;
    if (groupButton) {
        groupButton->setHighlighted(false);
    }
    groupButton = SceneWidgets::find<engine::ui::Widget>(rootNode, format("GroupBtn%d", count));
    if (groupButton) {
        groupButton->setHighlighted(true);
    }
    // Only the panel of the chosen count is shown.
    if (groupPanel) {
        groupPanel->setVisible(false);
    }
    groupPanel = SceneWidgets::find(rootNode, format("GroupPanel%d", count));
    if (groupPanel) {
        groupPanel->setVisible(true);
    }
    // Slots depend on the count, so every pupil goes back to the list.
    resetGroups();
}

void GroupScene::resetGroups() {
    for (StudentRecord& pupil : GDataManager::getInstance()->students) {
        pupil.group = 0;
    }
    // The whole list is back, so paging restarts from the first page.
    page = 1;
    refreshList();
    refreshGroups();
}

void GroupScene::randomGroup() {
    const int groups = GDataManager::getInstance()->groupCount;
    if (!isGroupCount(groups)) {
        engine::log("error group count: %d", groups);
        return;
    }
    // Every pupil starts unassigned, so the draw below starts from empty groups.
    resetGroups();
    const int signedCount = countSigned();
    // For example, 10 signed pupils in 4 groups: base 2, rest 2.
    const int base = signedCount / groups;
    const int rest = signedCount - groups * base;
    // Pupils still to place in each group: the sizes differ by at most one, the larger groups as listed.
    std::array<int, 4> quotas{};
    for (int g = 0; g < groups; ++g) {
        quotas[static_cast<size_t>(g)] = base;
    }
    // Rows 0 to 1 are for 2 groups, rows 2 to 4 for 3 and rows 5 to 8 for 4; in each row, rest
    // ones go to the first groups.
    static const std::array<std::array<int, 4>, 9> kExtra{{
        {0, 0, 0, 0},
        {0, 1, 0, 0}, // 2 groups, rest 0 and 1
        {0, 0, 0, 0},
        {0, 0, 1, 0},
        {1, 1, 0, 0}, // 3 groups, rest 0 to 2
        {0, 0, 0, 0},
        {0, 0, 0, 1},
        {1, 1, 0, 0},
        {1, 1, 1, 0}, // 4 groups, rest 0 to 3
    }};
    // With 4 groups and rest 2, row 5 + 2 = 7 gives {1, 1, 0, 0}, so the quotas become 3, 3, 2 and
    // 2, which adds up to 10.
    const int row = (groups == 2 ? 0 : groups == 3 ? 2 : 5) + rest;
    for (size_t g = 0; g < quotas.size(); ++g) {
        quotas[g] += kExtra[static_cast<size_t>(row)][g];
    }
    // Seeded once: every draw picks among the groups that still have room.
    std::srand(static_cast<unsigned>(CommonTools::getInstance()->getCurrentTime() & 0xffffffff));
    auto& students = GDataManager::getInstance()->students;
    for (StudentRecord& pupil : students) {
        if (!pupil.isSign) {
            continue;
        }
        // Full groups drop out of the draw, so the quotas, and with them the sizes, are kept.
        std::vector<int> open;
        for (int g = 0; g < groups; ++g) {
            if (quotas[static_cast<size_t>(g)] > 0) {
                open.push_back(g);
            }
        }
        // Stops once every quota is used.
        if (open.empty()) {
            break;
        }
        // chosen counts from 0, while the groups stored on pupils count from 1; 0 stays for the
        // list.
        const int chosen = open[static_cast<size_t>(std::rand()) % open.size()];
        --quotas[static_cast<size_t>(chosen)];
        pupil.group = chosen + 1;
    }
    refreshList();
    refreshGroups();
}
