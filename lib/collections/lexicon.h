/// \file
/// lexicon.h: Lexicon, a set of lower-case words that answers "is this a
/// word?" and "does any word begin with this?" fast. Words come from a DAWG
/// file loaded read-only and from words added at run time (one by one or from
/// a text file of one word a line).
/// Depends on Set, Stack, the DAWG reader and the runtime's `error`.
#ifndef VELLO_COLLECTIONS_LEXICON_H
#define VELLO_COLLECTIONS_LEXICON_H

#include <iosfwd>
#include <memory>
#include <string>

#include "collections/dawg.h"
#include "collections/set.h"
#include "collections/stack.h"

/// A lexicon of words, compared without regard to case (every word and prefix
/// given to it is lower-cased first).
///
/// Invariants: `edges` is null exactly when no DAWG is loaded, and then
/// `start` is null and both counts are 0; otherwise `edges` holds `edgeCount`
/// edges that passed dawg::checkGraph from `start`, and `dawgWordCount` is the
/// number of words they spell. No word of `addedWords` is a word of the DAWG,
/// so size() counts every word once. The DAWG never changes after loading.
///
/// Iterators refer to the lexicon they came from: add (of a new word),
/// addFromFile, clear and assignment invalidate them, and dereferencing or
/// advancing one afterwards reports "iterator: Lexicon changed during
/// iteration" instead of reading released edges; destruction invalidates
/// them for good.
///
/// `for (const std::string& word : lex)` walks every word in iteration order
/// (see iterator) with these iterators, so the loop must not change the
/// lexicon: the step after a change reports the error above. To add words
/// while walking, walk a copy, `for (std::string word : Lexicon(lex))`, or
/// use foreach or forEachWord, which walk a snapshot.
///
/// `std::cout << lex` writes {"at", "bat", "be"}: the words in iteration
/// order, in double quotes (see quoted.h).
class Lexicon {
public:
    /// Walks every word once: the DAWG's depth-first (a word before the words
    /// that extend it, siblings in file order), merged with the added words in
    /// ascending order.
    class iterator {
    public:
        /// An iterator of no lexicon, only to be assigned to.
        iterator();

        /// The current word.
        std::string operator*() const;

        /// Moves to the next word.
        iterator& operator++();

        /// Equal when both walk the same lexicon and have delivered as many words.
        bool operator==(const iterator& other) const;
        /// The opposite of operator==.
        bool operator!=(const iterator& other) const;

    private:
        friend class Lexicon;
        iterator(const Lexicon* lexicon, bool atEnd);

        void advanceDawg();
        void stepToNextEdge();
        void takeNextAdded();
        bool dawgChosen() const;
        void requireUnchanged() const;

        const Lexicon* lexicon;
        /// The lexicon's change count when this iterator was made.
        unsigned changesSeen;
        int index;
        std::string dawgPrefix;
        std::string pendingAdded;
        /// An added word may be the empty word, so "none left" needs its own flag.
        bool hasPendingAdded;
        const DawgEdge* edge;
        Stack<const DawgEdge*> edgeStack;
        Set<std::string>::iterator addedNext;
        Set<std::string>::iterator addedEnd;
    };

    /// An empty lexicon: no DAWG, no added words.
    Lexicon();

    /// An empty lexicon, then addFromFile(filename).
    Lexicon(std::string filename);

    /// A deep copy: its own edge array and added words.
    Lexicon(const Lexicon& src);
    /// Replaces the contents by a deep copy of src.
    Lexicon& operator=(const Lexicon& src);

    /// Frees the edge array and the added words.
    ~Lexicon();

    /// Adds the words of a file. A file whose first four bytes are "DAWG" is
    /// loaded as a DAWG, which needs an empty lexicon ("Binary files require
    /// an empty lexicon"); any other file is read as text, one word a line
    /// (a carriage return before the line feed is dropped, nothing is
    /// trimmed, an empty line adds the empty word). A pipe or device is read
    /// once, front to back, up to 64 MiB; opening never waits for a writer.
    /// A name without a folder ("EnglishWords.dat") is opened in the current
    /// folder; in a program built with `vello run` or a starter project it is
    /// looked for beside the program, then in the current folder, then in the
    /// installed data folder (where EnglishWords.dat lies), and the error
    /// names the folders: "Couldn't open lexicon file EnglishWords.dat
    /// (looked in /home/ada/quiz, /home/ada and /usr/share/vello)".
    /// Errors: "Couldn't open lexicon file " + filename when the file cannot
    /// be opened or read, is a folder, or is a pipe or device that delivers
    /// nothing; "Improperly formed lexicon file " + filename for a stream
    /// longer than 64 MiB, or for a DAWG file with an unreadable or negative
    /// header, a byte count that is not a multiple of four, no edges, a start
    /// index or child index outside the edges, a sibling list running off the
    /// end, a cycle, a reachable edge that neither ends a word nor has
    /// children, too many words for an int, or less edge data than the header
    /// announces.
    /// Every error leaves the lexicon as it was.
    void addFromFile(std::string filename);

    /// Adds the lower-cased word unless it is already a word of the lexicon.
    void add(std::string word);

    /// True when the lower-cased word is a word of the lexicon.
    bool contains(std::string word) const;

    /// True when some word begins with the lower-cased prefix; always true
    /// for the empty prefix.
    bool containsPrefix(std::string prefix) const;

    /// The number of words.
    int size() const;

    /// True when there are no words.
    bool isEmpty() const;

    /// Removes every word and the DAWG; a DAWG can be loaded again afterwards.
    void clear();

    /// The first word's position.
    iterator begin() const;
    /// The position after the last word.
    iterator end() const;

    /// Calls fn once for every word, in iteration order, over a snapshot copy
    /// of the lexicon (fn may change this lexicon without changing the walk).
    void forEachWord(void fn(std::string)) const;
    /// The same, for a function that takes its word by const reference.
    void forEachWord(void fn(const std::string&)) const;

private:
    const DawgEdge* traceWord(const std::string& word) const;
    bool addedWordHasPrefix(const std::string& prefix) const;
    void loadDawg(std::istream& file, const std::string& filename);
    void copyFrom(const Lexicon& src);
    void releaseDawg();

    DawgEdge* edges;
    DawgEdge* start;
    int edgeCount;
    int dawgWordCount;
    Set<std::string> addedWords;
    /// Counts the changes of the words, so that iterators tell when their
    /// edges or added words are stale; it wraps around harmlessly.
    unsigned changes = 0;
    // Set exactly when `edges` is: the first two steps of every lookup.
    std::unique_ptr<dawg::Shortcuts> shortcuts;
};

/// Writes the words as {"at", "bat", "be"} in iteration order, each in
/// double quotes with escapes.
std::ostream& operator<<(std::ostream& os, const Lexicon& lexicon);

#endif
