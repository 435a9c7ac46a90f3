// What the Variable DB's ".project" is read with when a save block asks for
// it: the UTF-8 flag and file version its ".dat" had at its last load, so
// that a CSV import or another database's load in between cannot change how
// its names are decoded.
#pragma once

struct DatabaseProjectState {
  bool known = false;  // false until the Variable DB was loaded once
  int utf8 = 0;
  int fileVersion = 0;
};

extern DatabaseProjectState gVariableDbProjectState;
