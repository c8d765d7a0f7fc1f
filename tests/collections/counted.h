// counted.h: an element type that counts what the collections do with it.
#ifndef VELLO_TESTS_COLLECTIONS_COUNTED_H
#define VELLO_TESTS_COLLECTIONS_COUNTED_H

// Keeps one tally, shared by every instance, of default constructions, copies, assignments,
// destructions and objects now alive. A test resets it, runs collection code and reads what that
// code did to its elements. Building from an int raises only the live count.
struct Counted {
    struct Tally {
        int defaults = 0;
        int copies = 0;
        int assignments = 0;
        int destructions = 0;
        int live = 0;
    };

    static Tally& tally() {
        static Tally t;
        return t;
    }

    // Objects alive at the reset are destroyed later, so their number carries over; at zero, those
    // destructions would take it negative.
    static void reset() {
        int live = tally().live;
        tally() = Tally();
        tally().live = live;
    }

    Counted() : value(0) {
        tally().defaults++;
        tally().live++;
    }
    explicit Counted(int value) : value(value) {
        tally().live++;
    }
    Counted(const Counted& other) : value(other.value) {
        tally().copies++;
        tally().live++;
    }
    Counted& operator=(const Counted& other) {
        value = other.value;
        tally().assignments++;
        return *this;
    }
    ~Counted() {
        tally().destructions++;
        tally().live--;
    }

    bool operator<(const Counted& other) const {
        return value < other.value;
    }

    int value;
};

#endif
