// Brimmock's program entry: creates the toolkit, the window and the game, and runs the loop.
int main() { return 0; }
