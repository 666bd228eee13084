#pragma once

class QKeyEvent;

// What a key does in a channel editor's frequency field: Enter rewrites the
// field, Up and Down step it, digits, "." and the editing keys pass, and any
// other character is dropped.
enum class FrequencyKey { Pass, Drop, Enter, Up, Down };
FrequencyKey ClassifyFrequencyKey(const QKeyEvent* key);
