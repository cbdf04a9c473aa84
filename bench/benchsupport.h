#pragma once
// A benchmark's scratch account set: the empty template restored as "bench" under <dir>/data,
// whose only operator is the template's administrator. Returns a connection to it.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <memory>
#include <string>

#ifndef PMAIN_PROGRAM_DIR
#error "benchmarks define PMAIN_PROGRAM_DIR"
#endif

inline std::unique_ptr<engine::Connection> RestoreBenchAccountSet(const std::string& dir) {
    engine::Connection m;
    m.open("Initial Catalog=master;Data Source=" + dir + "/data");
    std::string tpl = std::string(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
    engine::Dataset names;
    names.open(m, "RESTORE FILELISTONLY FROM DISK = '" + tpl + "'");
    m.execute("RESTORE DATABASE bench FROM DISK = '" + tpl + "' WITH MOVE '" + names.value(0, 0).toString() + "' TO 'bench.mdf', MOVE '" +
              names.value(1, 0).toString() + "' TO 'bench.ldf'");
    m.execute("create table his_file (fname varchar(50), fver varchar(50), fnr image)");
    auto b = std::make_unique<engine::Connection>();
    b->open("Initial Catalog=bench;Data Source=" + dir + "/data");
    return b;
}
