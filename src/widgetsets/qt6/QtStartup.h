// What the process needs before Qt starts.
#pragma once

// Before any thread or library starts: ends the program with one line when
// its address space limit (ulimit -v) leaves it too little; makes every
// thread's reservations small (stacks, malloc arenas), so the limit is met
// late; and gives fontconfig a cache it can write where the user's home has
// none (no HOME, or one that is read-only), so fonts are not read anew at
// every start.
void PrepareProcess();
