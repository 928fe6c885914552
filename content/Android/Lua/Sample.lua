-- A built-in script that the first start copies to the persistent folder.
return { copied = true }
