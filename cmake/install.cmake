# Install rules and packaging.
install(TARGETS tintwell RUNTIME DESTINATION lib/tintwell)
