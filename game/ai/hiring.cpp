#include "game/ai/hiring.h"

// Filled by the hiring department.
int hiringDepartment(int) { return 0; }
