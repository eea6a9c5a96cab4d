// PLACEHOLDER: the SDL backend is being written.
