// vesk-dump --variables: prints a variables dump (the file a run with
// VESK_DUMP_VARIABLES wrote) read with the runtime's own readers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Prints the dump at path, one item per line, into out:
//   [variables] seed=<seed>
//   self-variables maps=<M>
//   self map=<m> event=<e> slots=[...]          (events with slots)
//   sets count=<S>
//   set <i> size=<n>                            (every set)
//   set <i> index=<k> value=<v>                 (values other than 0)
//   strings count=<T>
//   string <k> "<text>"                         (texts not empty)
//   common-self numbers=<C> strings=<C2>
//   common <c> numbers=<n> strings=<n>          (every common event)
//   common <c> slot=<s> value=<v>               (numbers other than 0)
//   common <c> slot=<s> "<text>"                (texts not empty)
//   [variable-db] types=<count>
//   cell type=<t> data=<d> field=<f> value=<v>  (every number cell)
//   cell type=<t> data=<d> field=<f> "<text>"   (every text cell)
// The game's databases must be loaded (the Variable DB's block is read
// against its definitions). 0 when the dump was read whole, else 1 with
// the reason in err.
int DumpVariablesFile(const std::string& path, std::string& out, std::string& err);

// The normal variables (set 0) that a printed dump lists, by index; the
// dump leaves out those that are 0.
std::map<int32_t, int32_t> NormalVariablesOfDumpText(const std::string& text);
