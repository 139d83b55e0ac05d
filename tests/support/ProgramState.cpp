/*
 * Puts the program's shared singletons back to a starting state for tests: three managers are
 * re-initialised in place, four are destroyed, and the unsent lesson results are forgotten.
 */
#include "support/ProgramState.h"

#include "common/CommonTools.h"
#include "common/GDataManager.h"
#include "common/TopicManage.h"
#include "games/SimpleGameManager.h"
#include "lesson/UnsentResults.h"
#include "net/BackManager.h"
#include "net/CoursewareManager.h"
#include "net/HttpManager.h"

namespace support {

void resetProgramState() {
    GDataManager::getInstance()->init();
    CommonTools::getInstance()->init();
    BackManager::getInstance()->init();
    SimpleGameManager::destroyInstance();
    TopicManage::destroyInstance();
    CoursewareManager::destroyInstance();
    HttpManager::destroyInstance();
    UnsentResults::forget();
}

} // namespace support
