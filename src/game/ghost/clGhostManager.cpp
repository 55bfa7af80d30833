#include "game/ghost/clGhostManager.h"

#include "common/clExcelXMLExporter.h"

clGhostManager::clGhostManager() {
    sm_instance = this;
}

clGhostManager::~clGhostManager() = default;

bool clGhostManager::dump(char const* path) const {
    clExcelXMLExporter workbook;
    workbook.AddSheet("player", "<Table></Table>");
    return workbook.Dump(path);
}
