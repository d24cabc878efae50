// The astronomy engine.
#pragma once
