#pragma once

// Compiled expressions: an expression tree is checked against the fields of the tables of a
// statement once, and then evaluated on the raw bytes of records without building Values.
// This header gathers the parts: cells, nodes, aggregates, the compiler and the text functions.

#include "xbase/sql/Aggregates.h"
#include "xbase/sql/Cell.h"
#include "xbase/sql/Compiler.h"
#include "xbase/sql/Node.h"
#include "xbase/sql/TextFunctions.h"
