// The hiring department: fills the computer side's hero stacks with the
// side's own free armies.
#pragma once

// Calls free armies in to the leader of the side's stack-task slot; the
// number called in.
int hiringDepartment(int slot);
