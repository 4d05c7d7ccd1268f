// The cost calculation run from a window (the child frame's "计算", the printing desk): the
// document's figures computed, then every record whose stored figures the calculation changed
// and a view shows (a material table's totals: "装材总价", "材差", "甲供", "重量") announced
// with kHintRecordChanged, so that each view shows the stored figures at once.
#pragma once

#include "app/model/CostFaults.h"

class CLombDoc;

CostFaults CalculateCostsAndTellViews(CLombDoc& doc);
