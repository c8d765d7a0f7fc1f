// recordingview.h: a board view for logic tests and benchmarks that records
// (or only counts) what the game asks the display to do, drawing nothing.
#ifndef QUARBLE_TEST_RECORDINGVIEW_H
#define QUARBLE_TEST_RECORDINGVIEW_H

#include <cctype>
#include <string>
#include <vector>

#include "quarble/boardview.h"

// A credited word in lower case, as the display shows it.
struct RecordedWord {
    std::string word;
    int player;
};

class RecordingView : public BoardView {
public:
    std::vector<std::string> calls;   // every call in order, as text
    std::vector<RecordedWord> words;  // recordWordForPlayer calls
    int score[2] = {0, 0};            // length minus 3 per recorded word
    bool keepCalls = true;            // false: count only, as a benchmark wants
    int callCount = 0;

    void drawBoard(int numRows, int numCols) override {
        note("drawBoard " + std::to_string(numRows) + " " + std::to_string(numCols));
    }
    void labelCube(int row, int col, char letter) override {
        note("label " + std::to_string(row) + " " + std::to_string(col) + " " + std::string(1, letter));
    }
    void setCubeHighlight(int row, int col, bool on) override {
        note("highlight " + std::to_string(row) + " " + std::to_string(col) + (on ? " on" : " off"));
    }
    void recordWordForPlayer(const std::string& word, int player) override {
        score[player] += int(word.size()) - 3;
        std::string shown = word;
        for (char& ch : shown) ch = char(std::tolower((unsigned char)ch));
        if (keepCalls) words.push_back({shown, player});
        note("word " + word + " " + std::to_string(player));
    }
    void pause(double milliseconds) override {
        note("pause " + std::to_string(int(milliseconds)));
    }

private:
    void note(const std::string& text) {
        callCount++;
        if (keepCalls) calls.push_back(text);
    }
};

#endif
