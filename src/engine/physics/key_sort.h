#pragma once
// Internal to engine/physics: sorting of 64-bit keys by radix, eight bits a pass, skipping the
// passes whose byte is the same in every key. Reports and queries sort by entry order every
// step; their keys share most of their high bytes, so this is a few linear passes.
#include <cstdint>
#include <vector>

namespace eh::physics {

// Sorts `keys` ascending; `scratch` is working room kept by the caller.
void SortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch);

}  // namespace eh::physics
