// Start-up and the main menu.
#pragma once

// Clears the screen, shows the title banner, runs the menu and ends the program.
[[noreturn]] void ProgramMain();
// Shows the menu and carries out the choices until the user quits.
void MainMenu();
