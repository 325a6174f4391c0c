#pragma once
// The files the user's 8051 program has open: four record-file handles and one plain file.
// They belong to one run: a run's start and end close them all. Kept on, a handle's header copy
// of an earlier run (or of another project's file of that name) was written over the file.
#include "model/app/emulator_flags.h"
#include "sim/disk/drive_budget.h"
#include "sim/disk/plain_file.h"
#include "sim/disk/record_file.h"

namespace qv::sim {

struct SimulatedDisks {
    DriveBudget budget; // what the files the code makes and extends may take, together
    RecordFiles records{&budget, &MC8051StopRequest};
    PlainFile plain{&budget};

    void closeAll()
    {
        records.closeAll();
        plain.close();
        budget.recount();
    }
};

} // namespace qv::sim
