// The program's messages in Japanese and English.
//
// Every text the runtime shows, logs or formats is written in Japanese where
// it is used and passed through one of these lookups, which give it in the
// language of gMessageLanguage: 0 Japanese (the key itself), 1 English. A
// text missing from the table gives "<ERROR STRING>".
#pragma once

#include <atomic>
#include <string_view>

// 0 Japanese, 1 English. Starts at 1; start-up, the Game.dat reader and the
// save reader set it. Read by the download worker too.
extern std::atomic<int> gMessageLanguage;

// UTF-8 text of the message. The result stays intact through the next 29
// successful lookups of the same thread.
const char* LocalizeMessage(std::string_view key);

// UTF-16 text of the message, valid until this thread's first wide lookup
// after the language has changed.
const char16_t* LocalizeMessageW(std::string_view key);
