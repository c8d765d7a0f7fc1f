// VelloLib names used without their #include.
int applicationMain() {
    int n = getInteger("How many? ");
    Vector<int> numbers;
    return n;
}
