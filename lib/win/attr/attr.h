// The colour attribute table.
#pragma once
