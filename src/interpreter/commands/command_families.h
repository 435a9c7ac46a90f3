// The command families, each registering its handlers from its own file.
// A code that no family registers is skipped.
#pragma once

class CommandTable;

// Messages, choices, debug text and move routes (101, 102, 104, 105, 106,
// 201).
void RegisterMessageCommands(CommandTable& table);
// Event calls and labels (210, 213, 300).
void RegisterCallCommands(CommandTable& table);
// Variable operations, variable operation+, key input and the input
// commands (121, 123, 124, 125, 126).
void RegisterVariableCommands(CommandTable& table);
// String operations (122).
void RegisterStringCommands(CommandTable& table);
// Database operations, CSV transfer, insert and remove (250, 251, 252).
void RegisterDatabaseCommands(CommandTable& table);
// Place move, map chips, party and scroll (130, 242, 270, 281).
void RegisterMapCommands(CommandTable& table);
// Sound, pictures, screen tone, transition capture and effects (140, 150,
// 151, 162, 290).
void RegisterMediaCommands(CommandTable& table);
// Saves, saved variables and downloads (220, 221, 222, 260).
void RegisterSaveCommands(CommandTable& table);
// The system command (10001).
void RegisterSystemCommands(CommandTable& table);

// Every family above, in this order.
void RegisterCommandFamilies(CommandTable& table);
