/* Preloaded into sanitizer runs only (the sanitize test preset). Drivers that are loaded at run
 * time (Mesa's GL and EGL for the offscreen renderer) are unloaded before the leak check at exit,
 * so what they still hold shows up as leaks from unknown code that no suppression can name.
 * Keeping every library mapped lets their memory count as reachable and their frames keep names. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
